#pragma once
// The OBD page on a data module connected to the simulated ECU, with the
// shipped trouble-code texts in the bin folder.
#include "datamodule/ConnectFixture.h"

#include "livedata/Obderrordescription.h"
#include "pages/CodiciOBDSelettivi.h"
#include "pages/ObdPage.h"
#include "program/Translator.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

// Serial codes of the unit's memory.
constexpr int CodeObdDescriptor = 122;
constexpr int CodeObdDescriptor2 = 123;
constexpr int CodeObdAlgorithmType = 156;
constexpr int CodeObdScanModeOptions = 157;
constexpr int CodeObdErrorsDeletedCount = 158;
constexpr int CodeObdErrorsStat = 159;
constexpr int CodeObdErrorsMask = 160;
constexpr int CodeObdErrorsItemCount = 162;
constexpr int CodeSelectiveCodes = 182;
constexpr int CodeSelectiveActions = 183;

inline TTroubleCodeTexts ShippedTroubleCodeTexts()
{
    TTroubleCodeTexts texts;
    texts.CodeText = DtcCodeText;
    texts.Description = [](int code) {
        return DtcDescription(code, SerialDataModule && SerialDataModule->Translator
                                        ? SerialDataModule->Translator->LanguageIndex
                                        : 0);
    };
    return texts;
}

inline void PutTroubleCodeFiles()
{
    for (int language : {0, 1}) {
        const QString target = DtcDescriptionFile(language);
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLON_DATA_FOLDER "/Obd_%1.bin").arg(language), target));
    }
}

// Runs f on the selective-code dialog once it is shown modally.
inline void WhenDialogOpens(std::function<void(TFormCodiciSelettivi&)> f)
{
    QTimer::singleShot(0, [f] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TFormCodiciSelettivi*>(w); dialog && dialog->isVisible()) {
                f(*dialog);
                return;
            }
        ADD_FAILURE() << "no dialog";
    });
}

class ObdPageFixture : public ConnectFixture {
protected:
    void SetUp() override
    {
        ConnectFixture::SetUp();
        if (HasFatalFailure())
            return;
        PutTroubleCodeFiles();
    }
    void TearDown() override
    {
        page.reset();
        ConnectFixture::TearDown();
    }

    // A connected module and its page (not shown).
    TObdPage& Page()
    {
        dm = &Connected();
        page = std::make_unique<TObdPage>(nullptr);
        page->SetTroubleCodeTexts(ShippedTroubleCodeTexts());
        page->ApplyTexts();
        return *page;
    }

    // The held value read again from the unit.
    void Reread(const char16_t* name) { dm->FindVariable(name)->Refresh(); }

    // The writes the unit saw of a variable: (element, value) per element.
    std::vector<std::pair<int, int>> WritesOf(const char16_t* name)
    {
        const uint32_t descriptor = dm->FindVariable(name)->Descriptor();
        std::vector<std::pair<int, int>> out;
        for (const SimCallRecord& r : Log())
            if (r.Descriptor == descriptor && r.Op >= SimOpWriteArray && r.Op <= SimOpWriteAtAddress)
                out.emplace_back(r.Op == SimOpWriteAtRowCol ? r.Col : r.Row, r.Value);
        return out;
    }

    TSerialDataModule* dm = nullptr;
    std::unique_ptr<TObdPage> page;
};
