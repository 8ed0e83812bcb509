#pragma once

#include <QMenu>

namespace q4726 {

// The image-and-menu data module: the two brands' add-panel menus. Each brand's item "Adic.&painel" holds
// three families of three panel types; an item's tag (its data) is the panel type plus one.
class Tdm_ImageAndMenu {
public:
    Tdm_ImageAndMenu();

    // The brand item of an edition: AddPanelBrenlox for edition 0, AddPanelDalvor otherwise.
    QMenu& addPanelMenu(int edition) { return edition == 0 ? AddPanelBrenlox : AddPanelDalvor; }

    QMenu AddPanelBrenlox;
    QMenu AddPanelDalvor;
};

} // namespace q4726
