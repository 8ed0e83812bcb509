/*
 * Renders the program's SVG drawings to pixmaps and puts together the icons of the navigator tree.
 * Indexes 0 to 4 are plain drawings; panel icons are an edition's base drawing with a short
 * coloured mark painted over it. Finished icons are kept in a static table, so it and the pixmaps
 * belong to the GUI thread.
 */
#include "ui/pictures/Pictures.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace q4726 {

// The pixmap is cleared first because a new one has undefined content; with no valid drawing it is
// returned fully transparent. The painter's inner block ends the painting before the return.
QPixmap renderPicture(const QString& name, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(name));
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    return pixmap;
}

namespace {

// The family's mark drawn over the panel image: one, two or repeater, plain, FB, SC or SC+FB.
QString panelMark(int image) {
    // Entry 0 belongs to image 6, so image 12 reads entry 6, "R". Images 9, 13 and 17 meet the
    // empty entries and so get no icon.
    static const char* const kMarks[] = {"1", "2", "R", "", "1", "2", "R", "",
                                         "1", "2", "R", "", "1", "2", "R"};
    return image >= 6 && image <= 20 ? QString::fromLatin1(kMarks[image - 6]) : QString();
}

// The limits follow the groups of four in kMarks: 12 is below 14 and gets the yellow of images 10
// to 13.
QColor familyColour(int image) {
    if (image < 10)
        return Qt::white;
    if (image < 14)
        return QColor(255, 220, 120);
    if (image < 18)
        return QColor(160, 255, 160);
    return QColor(160, 220, 255);
}

} // namespace

static QIcon renderNavigatorIcon(int edition, int image);

QIcon navigatorIcon(int edition, int image) {
    // Rendered once per edition and image: a tree of 32 panels asks for them on every rebuild.
    static QHash<int, QIcon> rendered;
    // Edition 1 with image 7 gives 107. Keys stay distinct as long as image is between 0 and 99.
    const int key = edition * 100 + image;
    // Looks for the entry rather than for a usable icon, so a null icon is remembered too.
    if (const auto found = rendered.constFind(key); found != rendered.constEnd())
        return *found;
    QIcon icon = renderNavigatorIcon(edition, image);
    rendered.insert(key, icon);
    return icon;
}

static QIcon renderNavigatorIcon(int edition, int image) {
    const QSize size(16, 16);
    switch (image) {
    case 0:
        return QIcon(renderPicture(QStringLiteral("nav_project"), size));
    case 1:
        return QIcon(renderPicture(QStringLiteral("nav_users"), size));
    case 2:
        return QIcon(renderPicture(QStringLiteral("nav_regional"), size));
    case 3:
        return QIcon(renderPicture(QStringLiteral("nav_holidays"), size));
    case 4:
        return QIcon(renderPicture(QStringLiteral("nav_contact"), size));
    default:
        break;
    }
    const QString mark = panelMark(image);
    if (mark.isEmpty())
        return QIcon();
    QPixmap pixmap = renderPicture(
        edition == 0 ? QStringLiteral("nav_panel_brenlox") : QStringLiteral("nav_panel_dalvor"), size);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(familyColour(image));
    painter.drawText(QRect(0, 7, 16, 8), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

} // namespace q4726
