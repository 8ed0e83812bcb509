/*
 * Answers questions about a panel's loops and adds or deletes them. Device counts come from the
 * objects held in m_devices, while existence and class come from the rows of dsLoops, so
 * DeleteLoop has to clear both sides. Dataset errors caught here turn into a plain false in the
 * queries and into a DoMessage text in the operations that change rows.
 */
#include "model/files/dmPanel4726_2.h"
#include "model/panel/Panel4726_2.h"
#include "platform/BatchScope.h"

namespace q4726 {

namespace {

const QString kLoopNum = QStringLiteral("LoopNum");
const QString kLoopClass = QStringLiteral("LoopClass");

} // namespace

int TPanel4726_2::GetDetectorCount(int loop) const {
    return m_devices.count(DeviceKind::Detector, loop);
}

int TPanel4726_2::GetModuleCount(int loop) const {
    return m_devices.count(DeviceKind::Module, loop);
}

// Counts objects, not records: the sum covers both lists of the loop.
int TPanel4726_2::GetDeviceCount(int loop) const {
    return GetDetectorCount(loop) + GetModuleCount(loop);
}

bool TPanel4726_2::LoopExists(int loop) {
    try {
        return m_data.dsLoops().locateNumber(kLoopNum, loop);
    } catch (const Error&) {
        return false;
    }
}

// Any stored text other than "A" or "a" counts as class B, an empty field included. A loop without
// a row gives false, so false alone does not prove class A.
bool TPanel4726_2::IsLoopClassB(int loop) {
    try {
        Dataset& loops = m_data.dsLoops();
        return loops.locateNumber(kLoopNum, loop) &&
               loops.field(kLoopClass).compare(QLatin1String("A"), Qt::CaseInsensitive) != 0;
    } catch (const Error&) {
        return false;
    }
}

// 0 stores "A" and every other number "B"; a loop that has no row is left alone.
void TPanel4726_2::SetLoopClass(int loop, int loopClass) {
    try {
        Dataset& loops = m_data.dsLoops();
        if (loops.locateNumber(kLoopNum, loop))
            StoreField(loops, kLoopClass, loopClass == 0 ? QStringLiteral("A") : QStringLiteral("B"));
    } catch (const Error& e) {
        DoMessage(e.message());
    }
}

bool TPanel4726_2::AddLoop(int loop) {
    if (LoopExists(loop))
        return false;
    Dataset& loops = m_data.dsLoops();
    try {
        loops.append();
        loops.setField(kLoopNum, QString::number(loop));
        loops.setField(kLoopClass, QStringLiteral("B"));
        loops.post();
    } catch (const Error& e) {
        // Drops the appended row, so that a refused field or post leaves no half-filled loop
        // behind.
        loops.cancel();
        DoMessage(e.message());
        return false;
    }
    // The row is there; a file that could not be written is told, and written with the next change.
    try {
        m_data.panelStore().applyUpdates();
    } catch (const Error& e) {
        DoMessage(e.message());
    }
    return true;
}

void TPanel4726_2::DeleteLoop(int loop) {
    if (!LoopExists(loop))
        return;
    try {
        // Groups the deletions below into one write; an Error on the way skips the commit.
        BatchScope batch(m_data.panelStore());
        DeleteLoopDevices(loop);
        Dataset& loops = m_data.dsLoops();
        // The row is located afresh after the devices are deleted, because deleteRow acts on
        // whichever row is current.
        if (loops.locateNumber(kLoopNum, loop))
            loops.deleteRow();
        m_devices.clearLoop(loop);
        m_data.panelStore().applyUpdates();
        batch.commit();
    } catch (const Error& e) {
        DoMessage(e.message());
    }
}

} // namespace q4726
