#pragma once
// Lays controls out in one column of a page: each row a caption, its field
// and the field's unit, the captions and fields aligned; binds each field to
// its ECU variable by name.
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;
class TSerialDataModule;
class TValueEditEx;
class TZorCheckBox;
class TZorComboBox;
class TZorGroupBox;
class TZorLabel;
class TZorSerialData;

class TPageColumn {
public:
    // Rows from top on parent; captions start at captionLeft, fields at
    // fieldLeft. Every bound variable is added to bound.
    TPageColumn(TSerialDataModule* dm, QWidget* parent, int captionLeft, int fieldLeft, int top,
                std::vector<TZorSerialData*>* bound);

    // An edit bound to the number variable, with its unit.
    TValueEditEx* Edit(const char* name, const char* variable, const QString& caption, const QString& unit,
                       int width = 64);
    // A combo box bound to the number variable.
    TZorComboBox* Combo(const char* name, const char* variable, const QString& caption, const QStringList& items,
                        int width = 170);
    // A check box over the whole row; bound to bit of the variable (mask
    // condition) when a variable is named, else a plain box.
    TZorCheckBox* Check(const char* name, const char* variable, int bit, const QString& caption);
    // A live value label bound to a packet variable.
    TZorLabel* Label(const char* name, const char* variable, const QString& caption, const QString& format,
                     int width = 64);

    void Gap(int dy) { top += dy; }
    int Top() const { return top; }
    int RowStep = 30;
    // Width of the row for check boxes.
    int RowWidth = 0;

private:
    TZorSerialData* Bind(const char* variable);

    TSerialDataModule* dm;
    QWidget* parent;
    int captionLeft;
    int fieldLeft;
    int top;
    std::vector<TZorSerialData*>* bound;
};

// A group box of a page, named, titled and placed.
TZorGroupBox* PageGroup(QWidget* parent, const char* name, const QString& title, int left, int top, int width,
                        int height);

// The default row height of an edit and of a combo box.
constexpr int EditHeight = 22;
constexpr int ComboHeight = 24;
