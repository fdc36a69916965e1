#pragma once

#include <QSaveFile>
#include <QString>

class Chart;

/// The file a chart goes to, SVG or PNG by its name. Opened before the sweep runs, so that an
/// unwritable path is known at once; written whole or not at all.
class PlotFile
{
public:
    explicit PlotFile(const QString &path);

    /// False, with error() set, when the file cannot be created.
    bool open();
    /// Draws the chart and replaces the file with it; false, with error() set, on failure.
    bool write(const Chart &chart);

    /// What went wrong, the path included.
    QString error() const { return problem; }

private:
    bool fail(const QString &what);

    QString path;
    QSaveFile file;
    QString problem;
};
