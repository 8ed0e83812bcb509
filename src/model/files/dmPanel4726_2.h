#pragma once

#include <QString>
#include <functional>

#include "platform/RowStore.h"

namespace q4726 {

// The shown panel's file (dsPanel and its nested datasets) and the program's output-group list
// "OutputGroup.xml" (dsOutputGroup with dsOutputGroupDevices).
class TdmPanel4726_2 {
public:
    using MessageHandler = std::function<void(const QString& message)>;

    TdmPanel4726_2();
    ~TdmPanel4726_2();
    TdmPanel4726_2(const TdmPanel4726_2&) = delete;
    TdmPanel4726_2& operator=(const TdmPanel4726_2&) = delete;

    // The folder of "OutputGroup.xml"; the program folder unless set.
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    QString programFolder() const;

    // Closes an open panel, binds the panel tree to Dir + FileName and the output-group tree to the program
    // folder's "OutputGroup.xml", and opens both. When either cannot be read the module stays closed,
    // OnMessage gets the failure message and the answer is False.
    bool OpenFile(const QString& dir, const QString& fileName);
    // Opens both bound files (all or nothing), or closes both after writing any change still pending. False
    // when opening or that write failed; lastError() tells why. Shows nothing.
    bool SetActive(bool active);
    bool isActive() const { return m_panel.isOpen(); }
    const QString& lastError() const { return m_lastError; }

    // The message of a panel file that cannot be opened.
    static QString openFailureText();

    RowStore& panelStore() { return m_panel; }
    RowStore& outputGroupStore() { return m_outputGroups; }

    Dataset& dsPanel() { return m_panel.dataset(QStringLiteral("dsPanel")); }
    Dataset& dsUsers() { return m_panel.dataset(QStringLiteral("dsUsers")); }
    Dataset& dsHolidays() { return m_panel.dataset(QStringLiteral("dsHolidays")); }
    Dataset& dsDayNight() { return m_panel.dataset(QStringLiteral("dsDayNight")); }
    Dataset& dsInputs() { return m_panel.dataset(QStringLiteral("dsInputs")); }
    Dataset& dsOutputs() { return m_panel.dataset(QStringLiteral("dsOutputs")); }
    Dataset& dsSerialPorts() { return m_panel.dataset(QStringLiteral("dsSerialPorts")); }
    Dataset& dsZone() { return m_panel.dataset(QStringLiteral("dsZone")); }
    Dataset& dsZoneActGroup() { return m_panel.dataset(QStringLiteral("dsZoneActGroup")); }
    Dataset& dsLoops() { return m_panel.dataset(QStringLiteral("dsLoops")); }
    Dataset& dsDetector() { return m_panel.dataset(QStringLiteral("dsDetector")); }
    Dataset& dsModule() { return m_panel.dataset(QStringLiteral("dsModule")); }
    Dataset& dsDevice() { return m_panel.dataset(QStringLiteral("dsDevice")); }
    Dataset& dsChannelMod() { return m_panel.dataset(QStringLiteral("dsChannelMod")); }
    Dataset& dsChannelDet() { return m_panel.dataset(QStringLiteral("dsChannelDet")); }
    Dataset& dsOutputGroup() { return m_outputGroups.dataset(QStringLiteral("dsOutputGroup")); }
    Dataset& dsOutputGroupDevices() { return m_outputGroups.dataset(QStringLiteral("dsOutputGroupDevices")); }

    MessageHandler OnMessage;

private:
    RowStore m_panel;
    RowStore m_outputGroups;
    QString m_programFolder;
    QString m_panelPath;
    QString m_outputGroupPath;
    QString m_lastError;
};

} // namespace q4726
