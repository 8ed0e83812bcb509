#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace q4726 {

// Our drawings in the program's resources (":/pictures/<name>.svg"), rendered at the size asked; a name with
// no drawing gives an empty pixmap of that size.
QPixmap renderPicture(const QString& name, QSize size);

// The navigator image of an edition's tree: 0 project, 1 users, 2 regional settings, 3 holidays, 4 contact,
// and the panel images 6 to 20 (panel types by family); any other index gives a null icon.
QIcon navigatorIcon(int edition, int image);

} // namespace q4726
