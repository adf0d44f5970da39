#include "TolviMenuBar/Shell/MenuBarIcon.h"

#include "TolviMascot/Drawing.h"
#include "TolviMenuBar/Shell/AppBundle.h"
#include "TolviPanel/Style/Fonts.h"
#include "TolviPanel/Style/Symbols.h"
#include "TolviPanel/Style/Theme.h"

#include <QFile>
#include <QIcon>
#include <QSvgRenderer>

namespace tolvi::MenuBarIcon {
namespace {

/// Pixels to a point, enough for any screen.
constexpr int resolution = 4;

QImage developmentImage() {
    constexpr int foldersSearched = 4;
    Path folder = ThisProcess::executable().parent_path();
    for (int searched = 0; searched < foldersSearched; ++searched, folder = folder.parent_path()) {
        QImage image(QFile::decodeName((folder / "Resources/TolviMenuBar.png").c_str()));
        if (!image.isNull()) return image;
    }
    return {};
}

QImage loadShape() {
    QImage shape(side * resolution, side * resolution, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QString asset = QFile::decodeName((AppBundle::main().resources() / "TolviMenuBar.svg").c_str());
    if (QSvgRenderer drawing; QFile::exists(asset) && drawing.load(asset)) {
        drawing.render(&painter);
    } else if (const QImage image = developmentImage(); !image.isNull()) {
        painter.drawImage(shape.rect(), image);
    } else {
        Symbols::draw(painter, "dock.rectangle", QRectF(shape.rect()).center(), Fonts::system(14 * resolution),
                      Qt::black);
    }
    painter.end();
    return shape;
}

} // namespace

void draw(QPainter& painter, const QRect& frame, const QColor& tint) {
    static const QImage shape = loadShape();
    QImage image = shape.scaled(frame.size() * painter.device()->devicePixelRatio(), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
    QPainter tinting(&image);
    tinting.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tinting.fillRect(image.rect(), tint);
    tinting.end();
    painter.drawImage(frame, image);
}

QIcon statusIcon() {
    constexpr int margin = 3 * resolution;
    QPixmap plate(side * resolution + 2 * margin, side * resolution + 2 * margin);
    plate.fill(Qt::transparent);
    QPainter painter(&plate);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Drawing::roundedRect(plate.rect(), 2 * margin), Theme::buttonFill.in(Appearance::dark));
    draw(painter, plate.rect().adjusted(margin, margin, -margin, -margin), Qt::white);
    painter.end();
    return plate;
}

} // namespace tolvi::MenuBarIcon
