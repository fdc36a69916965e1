/*
 * Turns a chart into an SVG, PDF or PNG file that appears under its path only once complete. The
 * constructor fixes the format, open() starts a QSaveFile, and write() draws the chart and
 * commits. PNG is encoded straight into that file, while the vector formats are first built in
 * memory by drawVector(). Failures in open() and write() go through fail(), and open() must have
 * succeeded before write() is called.
 */
#include "calc/plot/plotfile.h"

#include "calc/plot/chart.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <memory>

namespace {
// The chart's sizes are pixels at 96 per inch; the PDF's page has the drawing's size.
constexpr int dotsPerInch = 96;
// 96 dots per inch over 0.0254 m is 3779.5, rounded up.
constexpr int dotsPerMetre = 3780;
const QString title = QStringLiteral("K-factor");
} // namespace

std::optional<PlotFile::Format> PlotFile::formatOf(const QString &path)
{
    // Only what follows the last dot counts, so "k.v2.SVG" gives "svg".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return Format::Svg;
    if (suffix == QLatin1String("pdf"))
        return Format::Pdf;
    if (suffix == QLatin1String("png"))
        return Format::Png;
    return std::nullopt;
}

PlotFile::PlotFile(const QString &path)
    : path(path), format(formatOf(path).value_or(Format::Png)), file(path)
{}

bool PlotFile::fail(const QString &what)
{
    // Cancelling makes QSaveFile drop its temporary file, so whatever stood at path before stays
    // as it was.
    problem = QStringLiteral("%1: %2").arg(path, what);
    file.cancelWriting();
    return false;
}

bool PlotFile::open()
{
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    return true;
}

bool PlotFile::drawVector(const Chart &chart, QByteArray &data)
{
    const QSize size = chart.canvasSize();
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Declared after buffer and before painter, so that on every return the painter goes first,
    // then the device, then the buffer it writes to.
    std::unique_ptr<QPaintDevice> device;
    if (format == Format::Svg) {
        auto svg = std::make_unique<QSvgGenerator>();
        svg->setOutputDevice(&buffer);
        svg->setSize(size);
        svg->setViewBox(QRect(QPoint(0, 0), size));
        svg->setResolution(dotsPerInch);
        svg->setTitle(title);
        svg->setDescription(QStringLiteral("Drawn by kfaktor-calc"));
        device = std::move(svg);
    } else {
        auto pdf = std::make_unique<QPdfWriter>(&buffer);
        pdf->setResolution(dotsPerInch);
        // A point is 1/72 inch: 960 pixels become 720 points. ExactMatch stops Qt from snapping to
        // a standard paper size close by.
        pdf->setPageLayout(
            QPageLayout(QPageSize(QSizeF(size) * 72.0 / dotsPerInch, QPageSize::Point, QString(),
                                  QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF()));
        pdf->setTitle(title);
        pdf->setCreator(QStringLiteral("kfaktor-calc"));
        device = std::move(pdf);
    }
    QPainter painter;
    if (!painter.begin(device.get()))
        return false;
    chart.paint(painter);
    // Ending the painter writes the document's closing part, so data is whole only after this.
    return painter.end();
}

bool PlotFile::write(const Chart &chart)
{
    if (format == Format::Png) {
        // A new QImage holds uninitialised pixels, so the chart has to paint its whole canvas.
        QImage image(chart.canvasSize(), QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        QPainter painter(&image);
        chart.paint(painter);
        painter.end();
        if (!image.save(&file, "PNG"))
            return fail(file.errorString().isEmpty() ? QStringLiteral("cannot write the PNG")
                                                     : file.errorString());
    } else {
        QByteArray data;
        if (!drawVector(chart, data))
            return fail(format == Format::Svg ? QStringLiteral("cannot draw the SVG")
                                              : QStringLiteral("cannot draw the PDF"));
        if (file.write(data) != data.size())
            return fail(file.errorString());
    }
    // Only here does the new file take the old one's place.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
