/*
 * Builds both brands' add-panel menus at construction: each brand gets one submenu per panel
 * family, and each submenu one item per panel type, tagged so that whoever handles the item can
 * read the type back.
 */
#include "ui/main/dmImageAndMenu.h"

#include "model/settings/GlobalTypes.h"
#include "model/text/ResStrings.h"

namespace q4726 {

namespace {

void addFamily(QMenu& brand, const char* family, std::initializer_list<TPanelType> types) {
    QMenu* menu = brand.addMenu(Translate(QString::fromUtf8(family)));
    for (const TPanelType type : types) {
        QAction* item = menu->addAction(panelTypeCaption(type));
        // Data that was never set reads as 0 through toInt(), so the offset tells ordinal 0 from
        // an untagged item; subtract 1 to get the type.
        item->setData(int(type) + 1);
    }
}

} // namespace

Tdm_ImageAndMenu::Tdm_ImageAndMenu() {
    for (QMenu* brand : {&AddPanelBrenlox, &AddPanelDalvor})
        brand->setTitle(Translate(QStringLiteral("Adic.&painel")));
    AddPanelBrenlox.setObjectName(QStringLiteral("AddPanelBrenlox"));
    AddPanelDalvor.setObjectName(QStringLiteral("AddPanelDalvor"));
    using enum TPanelType;
    addFamily(AddPanelBrenlox, "QZ-Fx", {ptQZ_F1, ptQZ_F2, ptQZ_FR});
    addFamily(AddPanelBrenlox, "QZ-Fx-FB", {ptQZ_F1_FB, ptQZ_F2_FB, ptQZ_FR_FB});
    addFamily(AddPanelBrenlox, "QZ-Fx-SC", {ptQZ_F1_SC, ptQZ_F2_SC, ptQZ_FR_SC});
    addFamily(AddPanelDalvor, "QMH-AFx", {ptQMH_AF1, ptQMH_AF2, ptQMH_AFR});
    addFamily(AddPanelDalvor, "QMH-AFx-FB", {ptQMH_AF1_FB, ptQMH_AF2_FB, ptQMH_AFR_FB});
    addFamily(AddPanelDalvor, "QMH-AFx-SC", {ptQMH_AF1_SC, ptQMH_AF2_SC, ptQMH_AFR_SC});
}

} // namespace q4726
