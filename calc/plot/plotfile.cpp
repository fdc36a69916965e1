#include "calc/plot/plotfile.h"

#include "calc/plot/chart.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

PlotFile::PlotFile(const QString &path) : path(path), file(path)
{}

bool PlotFile::fail(const QString &what)
{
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

bool PlotFile::write(const Chart &chart)
{
    const QSize size = chart.canvasSize();
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        // Drawn into memory first: the generator does not report failed writes.
        QBuffer svg;
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(96);
        generator.setTitle(QStringLiteral("K-factor"));
        generator.setDescription(QStringLiteral("Drawn by kfaktor-calc"));
        QPainter painter;
        if (!painter.begin(&generator))
            return fail(QStringLiteral("cannot draw the SVG"));
        chart.paint(painter);
        painter.end();
        if (file.write(svg.data()) != svg.data().size())
            return fail(file.errorString());
    } else {
        QImage image(size, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        QPainter painter(&image);
        chart.paint(painter);
        painter.end();
        if (!image.save(&file, "PNG"))
            return fail(file.errorString().isEmpty() ? QStringLiteral("cannot write the PNG")
                                                     : file.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
