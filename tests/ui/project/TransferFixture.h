#pragma once

#include <QDialog>
#include <QFile>
#include <functional>

#include "main/MainWindowFixture.h"
#include "model/files/dmPanel4726_2.h"
#include "ui/project/TransferRoads.h"

namespace q4726::test {

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A field of a panel file's panel row, read through a data module of its own.
inline QString panelField(const QString& folder, const QString& fileName, const QString& field) {
    TdmPanel4726_2 module;
    if (!module.OpenFile(folder, fileName))
        return QStringLiteral("<unreadable>");
    module.dsPanel().first();
    const QString value = module.dsPanel().field(field);
    module.SetActive(false);
    return value;
}

// The real main window with a project open and the transfer roads over it; every dialog the roads open is
// answered by `answer`, which gets the dialog and says how it closes.
struct TransferFixture {
    MainWindowFixture window;
    std::unique_ptr<TTransferRoads> roads;
    std::function<int(QDialog&)> answer;
    int dialogsShown = 0;

    QString start(const QList<TPanelType>& panels) {
        if (QString error = window.start(); !error.isEmpty())
            return error;
        if (QString error = window.openProject(QStringLiteral("Alfa"), panels); !error.isEmpty())
            return error;
        roads = std::make_unique<TTransferRoads>(window.main(), window.window.get());
        roads->execDialog = [this](QDialog& dialog) {
            ++dialogsShown;
            return answer ? answer(dialog) : int(QDialog::Rejected);
        };
        return QString();
    }

    // Shows the panel at a position (from 1) as a click on its node does.
    bool showPanel(int position) {
        window.selectPanel(position);
        window.run(10);
        return window.main().shownPanel() != nullptr;
    }

    QString work() const { return workFolderOf(window.paths.dataRoot); }
    QString dataRoot() const { return window.paths.dataRoot; }
    FakePrompter& prompter() { return window.prompter; }
    QStringList askedTexts() const {
        QStringList texts;
        for (const auto& asked : window.prompter.asked)
            texts << asked.text;
        return texts;
    }
};

} // namespace q4726::test
