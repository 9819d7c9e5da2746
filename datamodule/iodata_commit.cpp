// Committing written parameters to the unit's permanent store.
#include "datamodule/iodata.h"

#include <QMutexLocker>

#include "platform/Clock.h"
#include "platform/ScreenCursor.h"

namespace {
constexpr int CommandCommit = 18;
constexpr int CommitSettleMs = 2000;
constexpr int CommitFailedText = 4;  // text 35 of MessageTexts
}

bool TSerialDataModule::CommitToEcu()
{
    if (IsConnected()) {
        QMutexLocker guard(&ZorConnection.Lock());
        uint8_t answer[1] = {0};
        int count = 0;
        if (!ZorConnection.Protocol()->SendCommand(CommandCommit, answer, 1, &count)) {
            guard.unlock();
            ShowMessage(MessageTexts[CommitFailedText], ApplicationTitle(), MB_OK | MB_ICONERROR);
            return false;
        }
    }
    Pause(CommitSettleMs);
    return true;
}

void TSerialDataModule::CommitAndResync()
{
    if (!IsConnected() || BulkTransfer)
        return;
    TScreenCursorScope cursor(TScreenCursor::Wait);
    // Held across the commit, its pause and WaitReady: no other transfer
    // comes between them.
    QMutexLocker guard(&ZorConnection.Lock());
    CommitToEcu();
    if (IsConnected())
        ZorConnection.Protocol()->WaitReady();
}
