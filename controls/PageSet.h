#pragma once

#include <QFrame>

class TZorSkin;

// A page built on its own and put into a tab of a page set: the set passes on
// what concerns it, when its tab is entered or left and when the set takes
// new texts or a new skin.
class TPageContent {
public:
    virtual ~TPageContent() = default;
    virtual void EnterPage() {}
    virtual void LeavePage() {}
    virtual void ApplyTexts() {}
    virtual void ApplySkin(const TZorSkin& skin) {}
};

// A set of pages that the main window hosts in its upper or lower panel: the
// configuration pages, the diagnosis pages and the live-data panel. The main
// window drives every set through these operations; a set overrides the ones
// it has and may offer more of its own.
class TPageSet : public QFrame {
    Q_OBJECT
public:
    explicit TPageSet(QWidget* owner = nullptr) : QFrame(owner) {}
    ~TPageSet() override = default;
    Q_DISABLE_COPY_MOVE(TPageSet)

    // Lays the pages out for the ECU family code (family in the high byte).
    virtual void SetEcuFamily(int familyCode) { EcuFamilyCode = familyCode; }
    // Colours and pictures of the running skin.
    virtual void ApplySkin() {}
    // Captions from the translator's current language.
    virtual void ApplyTexts() {}
    // Shows or hides the set's own exit button.
    virtual void ShowExitButton(bool show) {}
    // Scales to the screen or back, after the zoom setting changed.
    virtual void ApplyZoom() {}
    // A status code of the data module that the main window passes on.
    virtual void StatusChanged(int code) {}
    // Pages that talk to the unit on their own (timers, output checks) stop
    // and restore what they drive: the set is left, the link dropped or the
    // program closes.
    virtual void StopActivity() {}
    // The row of the set's page tabs, where a key writes nothing: the focus
    // goes there when the main window changes what it shows by itself.
    virtual QWidget* TabRow() const { return nullptr; }
    // The caption under which the set names a value no control of it is
    // bound to: the list that stands for it, or the label the texts give the
    // control that would show it; empty when it has none.
    virtual QString ValueCaption(const QString& variable) const { return QString(); }

    int EcuFamily() const { return EcuFamilyCode; }

signals:
    // The set's exit button: back to the main window's menu view.
    void ExitRequested();

protected:
    int EcuFamilyCode = 0x40;
};
