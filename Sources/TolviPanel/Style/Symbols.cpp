#include "TolviPanel/Style/Symbols.h"

#include "TolviMascot/Drawing.h"

#include <QPixmapCache>
#include <QSvgRenderer>
#include <fmt/format.h>

namespace tolvi::Symbols {
namespace {

/// What turns an icon into a symbol that the icon set lacks.
enum class Touch { none, arrow, circled, motionLines, slash, turned };

struct Entry {
    std::string_view name;
    Touch touch;
    std::string_view shapes;
};

constexpr Entry table[] = {
#include "SymbolTable.inc"
};

/// Icons are drawn on a square of this side, with lines one unit wide. The margin holds what weight adds.
constexpr double grid = 16;
constexpr int margin = 1;

/// How much wider than one unit the lines are.
double extraWidth(const QFont& font) {
    if (font.weight() >= QFont::Bold) return 1.1;
    if (font.weight() >= QFont::DemiBold) return 0.4;
    return font.weight() >= QFont::Medium ? 0.25 : 0.1;
}

void drawIcon(QPainter& painter, const Entry& entry, double extra) {
    const std::string svg = fmt::format(
        R"(<svg viewBox="-2 -2 20 20"><g stroke="black" stroke-width="{}" stroke-linejoin="round">{}</g></svg>)", extra,
        entry.shapes);
    QSvgRenderer(QByteArray::fromStdString(svg)).render(&painter, QRectF(-2, -2, 20, 20));
}

QPainterPath lines(std::initializer_list<QLineF> segments) {
    QPainterPath path;
    for (const QLineF& segment : segments) {
        path.moveTo(segment.p1());
        path.lineTo(segment.p2());
    }
    return path;
}

QTransform placement(Touch touch) {
    switch (touch) {
    case Touch::arrow: return QTransform::fromTranslate(-2.5, 0);
    case Touch::circled: return QTransform::fromTranslate(2.8, 2.8).scale(0.65, 0.65);
    case Touch::motionLines: return QTransform::fromTranslate(2.5, -1).scale(0.9, 0.9);
    case Touch::turned: return QTransform::fromTranslate(grid, 0).rotate(90);
    default: return {};
    }
}

QPainterPath addition(Touch touch) {
    switch (touch) {
    case Touch::arrow: return lines({{6.5, 8, 15, 8}, {12.5, 5.5, 15, 8}, {12.5, 10.5, 15, 8}});
    case Touch::circled: return Drawing::circle({8, 8}, 7.5);
    case Touch::motionLines: return lines({{1, 11.5, 3, 9.5}, {1.5, 14.5, 5, 11}, {4.5, 15, 6.5, 13}});
    case Touch::slash: return lines({{1.5, 1.5, 14.5, 14.5}});
    default: return {};
    }
}

QPixmap render(const Entry& entry, const QFont& font, const QColor& color, double scale) {
    const int pixels = qRound(side(font) * scale);
    const int border = qRound(margin * scale);
    QPixmap picture(pixels + 2 * border, pixels + 2 * border);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(border, border);
    painter.scale(pixels / grid, pixels / grid);
    // Weight would close the cut-outs of a filled symbol.
    const double extra = entry.name.ends_with(".fill") ? 0 : extraWidth(font);
    {
        const Drawing::Layer layer(painter);
        painter.setTransform(placement(entry.touch), true);
        drawIcon(painter, entry, extra);
    }
    const QPainterPath added = addition(entry.touch);
    if (entry.touch == Touch::slash || entry.touch == Touch::arrow) {
        // A gap keeps the line apart from what it crosses.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.strokePath(added, Drawing::roundPen(Qt::black, 3 + extra));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.strokePath(added, Drawing::roundPen(Qt::black, 1 + extra));
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), color);
    painter.end();
    picture.setDevicePixelRatio(scale);
    return picture;
}

} // namespace

std::vector<std::string_view> names() {
    std::vector<std::string_view> all;
    for (const Entry& entry : table) all.push_back(entry.name);
    return all;
}

int side(const QFont& font) {
    // Even, so that it centres on whole pixels.
    return 2 * qRound(font.pixelSize() * 0.58);
}

void draw(QPainter& painter, std::string_view name, QPointF center, const QFont& font, const QColor& color) {
    const auto* entry = std::ranges::find(table, name, &Entry::name);
    if (entry == std::end(table)) return;

    const double scale = painter.device()->devicePixelRatio();
    const QString key =
        QString::fromStdString(fmt::format("{} {} {} {} {}", name, side(font), extraWidth(font), color.rgba(), scale));
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = render(*entry, font, color, scale);
        QPixmapCache::insert(key, picture);
    }
    const double half = picture.deviceIndependentSize().width() / 2;
    const auto snapped = [&](double middle) { return std::round((middle - half) * scale) / scale; };
    painter.drawPixmap(QPointF(snapped(center.x()), snapped(center.y())), picture);
}

} // namespace tolvi::Symbols
