/*
 * Opens and closes a panel file together with the program's output-group list, as a pair. OpenFile
 * stores both paths and leaves the work to SetActive, which reports through its result and
 * m_lastError; OpenFile then passes failures on to OnMessage if a handler is set.
 */
#include "model/files/dmPanel4726_2.h"

#include "model/ProgramValues.h"
#include "model/files/OutputGroupMapping.h"
#include "model/files/PanelFileMapping.h"
#include "model/files/dmCommon.h"

namespace q4726 {

TdmPanel4726_2::TdmPanel4726_2() : m_panel(panelFileMapping()), m_outputGroups(outputGroupMapping()) {}

TdmPanel4726_2::~TdmPanel4726_2() {
    m_panel.close();
    m_outputGroups.close();
}

QString TdmPanel4726_2::programFolder() const {
    // The fallback is read at each call, so a later change in programValues() still takes effect
    // at the next OpenFile.
    return m_programFolder.isEmpty() ? programValues().programFolder : m_programFolder;
}

QString TdmPanel4726_2::openFailureText() {
    return QStringLiteral(
        "The panel has characters incompatibles with the current character set. The panel cannot be shown.");
}

bool TdmPanel4726_2::OpenFile(const QString& dir, const QString& fileName) {
    // The message must go out here, because SetActive(true) below clears m_lastError. A failed
    // write does not keep the new panel from opening.
    if (m_panel.isOpen() && !SetActive(false) && OnMessage)
        OnMessage(m_lastError);
    m_outputGroupPath = dataModuleFilePath(programFolder(), QStringLiteral("OutputGroup.xml"));
    m_panelPath = dataModuleFilePath(dir, fileName);
    if (SetActive(true))
        return true;
    // The fixed text comes first; the reason follows so that a missing, damaged or oversized file can be told
    // apart from a character-set problem.
    if (OnMessage)
        OnMessage(openFailureText() + QStringLiteral("\n\n") + m_lastError);
    return false;
}

bool TdmPanel4726_2::SetActive(bool active) {
    m_lastError.clear();
    if (!active) {
        bool written = true;
        // Each store is written and closed on its own, so a failed panel write does not hold back
        // the output groups. When both fail, m_lastError keeps the later message, that of the
        // output groups.
        for (RowStore* store : {&m_panel, &m_outputGroups}) {
            if (!store->isOpen())
                continue;
            try {
                store->applyUpdates();
            } catch (const Error& e) {
                m_lastError = e.message();
                written = false;
            }
            store->close();
        }
        return written;
    }
    if (m_panel.isOpen() && m_outputGroups.isOpen())
        return true;
    try {
        if (m_panelPath.isEmpty())
            throw Error(QStringLiteral("Não foi indicado o ficheiro de painel."));
        m_panel.open(m_panelPath);
        m_outputGroups.open(m_outputGroupPath);
        return true;
    } catch (const Error& e) {
        // Both are closed whichever one failed: a panel left open without its output groups would
        // make isActive() answer true.
        m_panel.close();
        m_outputGroups.close();
        m_lastError = e.message();
        return false;
    }
}

} // namespace q4726
