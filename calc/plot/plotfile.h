#pragma once

#include <QSaveFile>
#include <QString>

#include <optional>

class Chart;

/// The file a chart goes to, SVG, PDF or PNG by its name. Opened before the sweep runs, so
/// that an unwritable path is known at once; written whole or not at all.
class PlotFile
{
public:
    enum class Format { Svg, Pdf, Png };
    /// The format a file name asks for by its suffix, in any case; none for another suffix.
    static std::optional<Format> formatOf(const QString &path);

    /// path must name one of the formats.
    explicit PlotFile(const QString &path);

    /// False, with error() set, when the file cannot be created.
    bool open();
    /// Draws the chart and replaces the file with it; false, with error() set, on failure.
    bool write(const Chart &chart);

    /// What went wrong, the path included.
    QString error() const { return problem; }

private:
    bool fail(const QString &what);
    /// Draws the chart into memory as SVG or PDF: their writers do not report failed writes.
    bool drawVector(const Chart &chart, QByteArray &data);

    QString path;
    Format format;
    QSaveFile file;
    QString problem;
};
