#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QAction;
class QMenu;
class QMenuBar;

namespace q4726 {

class TMainController;

// The main menu (MainMenu): "&Projecto", "C&onfigurar", "&Comunicação", "&Relat." and "A&juda" with their
// items, object names, command codes and separators. An item whose part of the program is missing is
// disabled for good; the others follow the menu rules.
class TMainMenu {
public:
    TMainMenu(QMenuBar* bar, TMainController& main);

    // The item of an object name (items, separators and the menus' own items); null for none.
    QAction* item(const QString& objectName) const;
    // The command code an item runs through the dispatcher; 0 for an item that acts directly.
    static int codeOf(const QAction* item);
    // False for an item whose part of the program is missing.
    static bool isBuilt(const QAction* item);

    // Disables for good every item whose part of the program is missing; run once the parts exist.
    void settleParts();

    // The rules: visible exactly while a project is open: the first separator of "&Projecto", "&Grava",
    // "G&rava como", "&Fechar", "&Ler de USB", "&Escreve p/ USB" and the whole "C&onfigurar" menu; enabled
    // exactly while a project is open: the project and common reports; enabled exactly while a panel is
    // shown: the six panel reports and the five communication items. Everything else keeps its state.
    void applyState(bool projectOpen, bool panelShown);
    // The "&Comunicação" menu itself; its items keep their own state.
    void setCommMenuEnabled(bool enabled);

    QMenu* mnuProject = nullptr;
    QMenu* mnuConfig = nullptr;
    QMenu* mnuCommunication = nullptr;
    QMenu* mnuReports = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* firstSeparator = nullptr;

private:
    QAction* add(QMenu* menu, const char* objectName, const char* caption, int code,
                 std::function<bool()> built, std::function<void()> action);
    void setRuled(const QList<QAction*>& items, bool on, bool visibility);

    QMenuBar* m_bar;
    QList<QAction*> m_projectOpenVisible;
    QList<QAction*> m_projectOpenEnabled;
    QList<QAction*> m_panelShownEnabled;
    QList<std::pair<QAction*, std::function<bool()>>> m_built;
};

} // namespace q4726
