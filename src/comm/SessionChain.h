#pragma once

#include <QByteArray>
#include <QPointer>
#include <memory>

#include "comm/uQ4726Communication.h"
#include "comm/uQ4726SessionManager.h"

namespace q4726 {

// Where an operation's chain of commands stands. Each stage names the command whose end moves it on.
enum class TChainStage {
    Asked,         // waiting for the session and for the pending operation
    FileAnnounced, // 0x83 sent: its acknowledgement uploads the file, the upload's end moves on
    WriteFinished, // 0x86 sent
    Validating,    // 0x8B sent
    FileRequested, // 0x84 sent: its acknowledgement downloads the file, the download's end moves on
    ReadFinished,  // 0x87 sent
    CommandSent,   // 0x82, 0x8C or 0x8D sent
    Done,
};

struct TQ4726SessionManager::Chain {
    std::shared_ptr<TSessionOperation> operation;
    Completion completion;
    TChainStage stage = TChainStage::Asked;
    QPointer<TQ4726BaseCommunication> transport;
};

// The handler a chain puts into the transport's single completion slot. Its type tells the chain's own
// handler from any other, so the slot itself says which operation is pending; no flag beside it can drift.
struct ChainStep {
    TQ4726SessionManager* manager;
    std::shared_ptr<TQ4726SessionManager::Chain> chain;
    void operator()(const QByteArray&) const { manager->advanceChain(chain); }
};

} // namespace q4726
