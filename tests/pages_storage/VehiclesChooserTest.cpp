// The vehicle chooser against the shipped Vehicles.fdn, and a choice applied
// to the simulated ECU as the vehicle tab applies it.
#include "config/ConfigurationFixture.h"

#include "controls/ButtonImage.h"
#include "pages/VehiclesTreeView.h"
#include "pages/WizardAggiornaRisorse.h"
#include "program/Translator.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Shared steps for the chooser tests. Module has to run before Open, because Open takes the
// cylinder count from the module that is there by then.
class VehiclesChooser : public ConfigurationFixture {
protected:
    // The data module with the unit's family and cylinder count.
    TSerialDataModule& Module(int family, int cylinders)
    {
        TSerialDataModule& dm = Build();
        dm.SetEcuFamily(family);
        // The count is written as a position and read back as a number: 4 cylinders go in as
        // position 1, and RawValue has to give 4 again.
        dm.Number(u"NumeroCilindri")->SetUserValue(CylinderPosition(cylinders));
        EXPECT_EQ(dm.Number(u"NumeroCilindri")->RawValue(), cylinders);
        return dm;
    }

    // Gives the index in the list, so 6 becomes 3. A count that is not listed, such as 7, gives 5,
    // one past the last position, and the check in Module then has to catch it.
    static int CylinderPosition(int cylinders)
    {
        const int counts[] = {3, 4, 5, 6, 8};
        return int(std::find(std::begin(counts), std::end(counts), cylinders) - std::begin(counts));
    }

    // The chooser as the vehicle tab makes it.
    std::unique_ptr<TVehiclesForm> Open()
    {
        // The caller owns the form. The pointer is null when the database file is missing, so
        // tests check it before use.
        return CreateVehiclesForm(nullptr, module->Number(u"NumeroCilindri")->RawValue());
    }

    // Goes down one level for each text in the path: make, model, engine. The text must match
    // exactly and the first match wins; a step without a match gives null, and an empty path gives
    // the invisible root.
    static QTreeWidgetItem* Node(TVehiclesForm& form, const QStringList& path)
    {
        QTreeWidgetItem* node = form.VehiclesTreeView->invisibleRootItem();
        for (const QString& text : path) {
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < node->childCount() && !next; ++i)
                if (node->child(i)->text(0) == text)
                    next = node->child(i);
            if (!next)
                return nullptr;
            node = next;
        }
        return node;
    }

    static void Select(TVehiclesForm& form, QTreeWidgetItem* node)
    {
        // Results of Node are passed straight in, so a path that was not found fails here instead
        // of clearing the current item.
        ASSERT_TRUE(node);
        form.VehiclesTreeView->setCurrentItem(node);
    }

    // Every model as "MAKE/Model", a leading '-' for a greyed one.
    static QStringList Models(TVehiclesForm& form)
    {
        QStringList out;
        QTreeWidgetItem* root = form.VehiclesTreeView->invisibleRootItem();
        for (int m = 0; m < root->childCount(); ++m) {
            QTreeWidgetItem* make = root->child(m);
            // A make without models would leave no trace in the inner loop, so it is listed by
            // itself, as in "OSTREGA/".
            if (make->childCount() == 0)
                out << make->text(0) + u'/';
            for (int i = 0; i < make->childCount(); ++i)
                out << (TVehiclesForm::NodeEnabled(make->child(i)) ? QString() : QStringLiteral("-")) + make->text(0)
                        + u'/' + make->child(i)->text(0);
        }
        return out;
    }
};

}  // namespace

TEST_F(VehiclesChooser, AMissingDatabaseGivesItsMessageAndNoChooser)
{
    QFile::remove(BinFolder + QStringLiteral("/Vehicles.fdn"));
    Module(0x40, 4);
    // Drops messages from building the module, so the single box expected below can only come from
    // opening the chooser.
    prompt.Boxes.clear();
    EXPECT_EQ(Open(), nullptr);
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0].Text,
              QStringLiteral("Missing file ") + BinFolder + QStringLiteral("/Vehicles.fdn. Please reinstall."));
    EXPECT_EQ(prompt.Boxes[0].Caption, ApplicationTitle());
    EXPECT_EQ(prompt.Boxes[0].Flags & MB_ICONMASK, MB_ICONERROR);
}

TEST_F(VehiclesChooser, AnUndecipherableDatabaseOpensAnEmptyChooser)
{
    QFile file(BinFolder + QStringLiteral("/Vehicles.fdn"));
    // The file still exists but holds no readable container. Unlike a missing file this gives a
    // form and no message: the tree is empty but enabled, and the version label ends at the space
    // where the number would follow.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a container");
    file.close();
    Module(0x40, 4);
    prompt.Boxes.clear();
    auto form = Open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(prompt.Boxes.empty());
    EXPECT_EQ(form->VehiclesTreeView->topLevelItemCount(), 0);
    EXPECT_TRUE(form->VehiclesTreeView->isEnabled());
    EXPECT_EQ(form->VersionLabel1->text(), module->Translator->GetString(432) + u' ');
    EXPECT_FALSE(form->SelectButton->isEnabled());
}

// The rows change one value at a time. Going from 4 to 6 cylinders frees Ponente and greys Arietta
// and Brezza; going from 0x40 to 0x5C then frees Stelo SW and greys Ponente. So a model needs both
// family and cylinders to suit.
TEST_F(VehiclesChooser, ModelsThatDoNotSuitTheFamilyOrCylindersAreGreyed)
{
    const struct {
        int Family, Cylinders;
        QStringList Models;
    } cases[] = {
        {0x40, 4,
         {QStringLiteral("CORVANO/Arietta"), QStringLiteral("CORVANO/Brezza"), QStringLiteral("-CORVANO/Stelo SW"),
          QStringLiteral("OSTREGA/"), QString::fromUtf8("VELMARA/Città"), QStringLiteral("-VELMARA/Ponente"),
          QStringLiteral("-VELMARA/Torretta")}},
        {0x40, 6,
         {QStringLiteral("-CORVANO/Arietta"), QStringLiteral("-CORVANO/Brezza"), QStringLiteral("-CORVANO/Stelo SW"),
          QStringLiteral("OSTREGA/"), QString::fromUtf8("VELMARA/Città"), QStringLiteral("VELMARA/Ponente"),
          QStringLiteral("-VELMARA/Torretta")}},
        {0x5C, 6,
         {QStringLiteral("-CORVANO/Arietta"), QStringLiteral("-CORVANO/Brezza"), QStringLiteral("CORVANO/Stelo SW"),
          QStringLiteral("OSTREGA/"), QString::fromUtf8("VELMARA/Città"), QStringLiteral("-VELMARA/Ponente"),
          QStringLiteral("-VELMARA/Torretta")}},
    };
    for (const auto& c : cases) {
        // The form of the previous round was destroyed at the end of its scope, so the old module
        // can go before the next one is built.
        module.reset();
        Module(c.Family, c.Cylinders);
        auto form = Open();
        ASSERT_TRUE(form);
        EXPECT_EQ(Models(*form), c.Models) << c.Family << ' ' << c.Cylinders;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("%1 (%2 %3)")
                                           .arg(module->Translator->GetString(431))
                                           .arg(c.Cylinders)
                                           .arg(module->Translator->GetString(434)));
    }
    // Engines of the database in capitals with their versions; the DISABLED
    // ones are not offered, and their model goes with them when it has no other.
    auto form = Open();
    // The module is still that of the last row, where Arietta is greyed. Node compares texts only,
    // so it finds greyed entries as well.
    EXPECT_TRUE(Node(*form, {QStringLiteral("CORVANO"), QStringLiteral("Arietta"), QStringLiteral("1.4 16V : Ver. 2")}));
    EXPECT_FALSE(Node(*form, {QStringLiteral("CORVANO"), QStringLiteral("Nuvola")}));
    const QTreeWidgetItem* citta = Node(*form, {QStringLiteral("VELMARA"), QString::fromUtf8("Città")});
    ASSERT_TRUE(citta);
    ASSERT_EQ(citta->childCount(), 1);
    EXPECT_EQ(citta->child(0)->text(0), QStringLiteral("0.9 8V : Ver. 1"));
    EXPECT_EQ(form->VersionLabel1->text(), module->Translator->GetString(432) + QStringLiteral(" 1.0.0.3"));
    EXPECT_TRUE(form->VersionLabel2->text().startsWith(module->Translator->GetString(433) + u' '));
    // Only asks that something follows the label and its space, without fixing what it is.
    EXPECT_GT(form->VersionLabel2->text().size(), module->Translator->GetString(433).size() + 1);
}

TEST_F(VehiclesChooser, TheHighlightedEngineIsDescribedWithItsMismatchesMarked)
{
    Module(0x40, 4);
    auto form = Open();
    ASSERT_TRUE(form);
    // Nothing highlighted: the picture button does nothing.
    form->SelectButtonATK->click();
    // -1 stands for no choice made.
    EXPECT_EQ(form->ResourceID, -1);
    EXPECT_TRUE(form->ChoiceLabel->text().isEmpty());

    Select(*form, Node(*form, {QStringLiteral("CORVANO"), QStringLiteral("Stelo SW"), QStringLiteral("3.0 V6 : Ver. 1")}));
    // The unit has family 0x40 and 4 cylinders, and this engine suits neither, so both values
    // carry the (X). The Arietta engine further down fits and has no mark.
    EXPECT_EQ(form->ChoiceLabel->text(), QStringLiteral("CORVANO Stelo SW - 3.0 V6 : Ver. 1\nECU = QuillonX (X)  Cyl = 6 (X)"));
    EXPECT_EQ(form->ChoiceLabel->toolTip(), form->ChoiceLabel->text());
    EXPECT_FALSE(form->SelectButton->isEnabled());
    EXPECT_FALSE(form->SelectButtonATK->isEnabled());
    // A greyed engine cannot be chosen, by Enter or double click either.
    QTest::keyClick(form->VehiclesTreeView, Qt::Key_Return);
    form->VehiclesTreeViewDblClick();
    EXPECT_EQ(form->ResourceID, -1);
    // 0 is QDialog::Rejected, also the value before a dialog has finished, so neither way of
    // choosing has accepted the form.
    EXPECT_EQ(form->result(), 0);

    Select(*form, Node(*form, {QStringLiteral("CORVANO"), QStringLiteral("Arietta"), QStringLiteral("1.2 8V : Ver. 1")}));
    EXPECT_EQ(form->ChoiceLabel->text(), QStringLiteral("CORVANO Arietta - 1.2 8V : Ver. 1\nECU = TernB  Cyl = 4"));
    EXPECT_TRUE(form->SelectButton->isEnabled());
    EXPECT_TRUE(form->SelectButtonATK->isEnabled());

    // A make keeps the description and disables the buttons.
    Select(*form, Node(*form, {QStringLiteral("VELMARA")}));
    // The text still describes the Arietta engine chosen before, so the disabled button, not the
    // label, tells that the current node cannot be chosen.
    EXPECT_EQ(form->ChoiceLabel->text(), QStringLiteral("CORVANO Arietta - 1.2 8V : Ver. 1\nECU = TernB  Cyl = 4"));
    EXPECT_FALSE(form->SelectButton->isEnabled());
}

TEST_F(VehiclesChooser, TypedTextHighlightsTheNodeItBegins)
{
    Module(0x40, 4);
    auto form = Open();
    ASSERT_TRUE(form);
    form->show();
    form->VehiclesTreeView->setFocus();
    QTest::keyClicks(form->VehiclesTreeView, QStringLiteral("vel"));
    ASSERT_TRUE(form->VehiclesTreeView->currentItem());
    EXPECT_EQ(form->VehiclesTreeView->currentItem()->text(0), QStringLiteral("VELMARA"));

    form->VehiclesTreeView->expandAll();
    // Qt joins keys typed within this interval into one search. Without the wait, "1.4" would
    // extend "vel" instead of starting a new search; the 50 ms are a margin.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(form->VehiclesTreeView, QStringLiteral("1.4"));
    ASSERT_TRUE(form->VehiclesTreeView->currentItem());
    EXPECT_EQ(form->VehiclesTreeView->currentItem()->text(0), QStringLiteral("1.4 16V : Ver. 2"));
    EXPECT_EQ(form->ChoiceLabel->text(), QStringLiteral("CORVANO Arietta - 1.4 16V : Ver. 2\nECU = TernB  Cyl = 4"));
    EXPECT_TRUE(form->SelectButton->isEnabled());

    // Enter chooses it.
    QTest::keyClick(form->VehiclesTreeView, Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The form hands over three numbers: resource, vehicle and the version that the node shows as
    // "Ver. 2".
    EXPECT_EQ(form->ResourceID, 3);
    EXPECT_EQ(form->VehicleID, 101);
    EXPECT_EQ(form->Version, 2);
}

TEST_F(VehiclesChooser, AChosenEngineAppliesItsParametersToTheEcuAndNamesIt)
{
    Module(0x40, 4);
    Connect(*module);
    auto form = Open();
    ASSERT_TRUE(form);
    form->ApplySkin();
    Select(*form, Node(*form, {QStringLiteral("CORVANO"), QStringLiteral("Arietta"), QStringLiteral("1.4 16V : Ver. 2")}));
    // Cleared after connecting, so that the writes counted below start with the choice.
    Sim(SimLogClear);
    form->SelectButton->click();
    ASSERT_EQ(form->ResourceID, 3);

    // What the vehicle tab then does.
    const QString name = module->SetVehicle(true, form->ResourceID, form->VehicleID, form->Version);
    // The name comes from SetVehicle, not from the tree: the make is not in capitals here, and a
    // comma stands before the version where the node has a colon.
    EXPECT_EQ(name, QStringLiteral("Corvano Arietta 1.4 16V, Ver. 2"));
    EXPECT_EQ(module->EngineName, name);
    // Two writes could be just the two numbers read back below; more than two shows that other
    // values went out as well.
    EXPECT_GT(WriteCalls(), 2);
    TZorNumber* resource = module->Number(u"VehicleParameterResourceID");
    TZorNumber* vehicle = module->Number(u"VehicleParameterVehicleID");
    ASSERT_TRUE(resource->Refresh());
    ASSERT_TRUE(vehicle->Refresh());
    EXPECT_EQ(resource->GetIntValue(), 3);  // as the unit now holds them
    EXPECT_EQ(vehicle->GetIntValue(), 101);
}

TEST_F(VehiclesChooser, ChooseVehicleRunsTheChooserAndGivesTheChoice)
{
    Module(0x40, 4);
    // The installer picks Brezza's engine in the running chooser.
    QTimer::singleShot(0, [&] {
        // ChooseVehicle does not return while its chooser is open, so the pick is queued
        // beforehand. The zero timer fires once the dialog's own event loop runs, and the chooser
        // is then the active modal widget.
        auto* form = qobject_cast<TVehiclesForm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        Select(*form, Node(*form, {QStringLiteral("CORVANO"), QStringLiteral("Brezza"), QStringLiteral("1.6 16V : Ver. 1")}));
        form->SelectButton->click();
    });
    int vehicle = 0, version = 0;
    // The resource is the return value; vehicle and version come back through the arguments. The
    // version pointer may be left out, as the calls below do.
    EXPECT_EQ(ChooseVehicle(nullptr, 4, vehicle, &version), 2);
    EXPECT_EQ(vehicle, 102);
    EXPECT_EQ(version, 1);

    // Closed without a choice, or without a database: nothing.
    QTimer::singleShot(0, [] {
        if (QWidget* form = QApplication::activeModalWidget())
            form->close();
    });
    // Set back to 0 so that the check after the cancelled call shows the argument was left
    // untouched.
    vehicle = 0;
    EXPECT_EQ(ChooseVehicle(nullptr, 4, vehicle), -1);
    EXPECT_EQ(vehicle, 0);
    QFile::remove(BinFolder + QStringLiteral("/Vehicles.fdn"));
    // No timer is queued for this call: it has to return by itself, since a chooser that opened
    // here would wait for input.
    EXPECT_EQ(ChooseVehicle(nullptr, 4, vehicle), -1);
}

TEST_F(VehiclesChooser, TheUpdateWindowUpdatesNothingAndTheChooserStaysOpen)
{
    Module(0x40, 4);
    auto form = Open();
    ASSERT_TRUE(form);
    form->show();
    QString caption;
    QTimer::singleShot(0, [&] {
        // The click below returns only after the modal wizard has closed, so the wizard is
        // rejected from here. If another window were active, the caption would stay empty and the
        // comparison would fail.
        if (auto* wizard = qobject_cast<TWizardForm*>(QApplication::activeModalWidget())) {
            caption = wizard->windowTitle();
            wizard->reject();
        }
    });
    form->ButtonAggiorna1->click();
    EXPECT_EQ(caption, QStringLiteral("Aggiornamento delle risorse"));
    EXPECT_TRUE(form->isVisible());
    // Closing the wizard must not count as a choice: the chooser is still shown and holds no
    // resource.
    EXPECT_EQ(form->ResourceID, -1);
}
