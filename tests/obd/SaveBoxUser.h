#pragma once
// A user at the program's real save box: types a name and accepts, answers
// every question that follows with one answer, and cancels the box should it
// come back. Message boxes and file boxes are Qt's own (the program's dialog
// prompt), as on the installer's screen.
#include "shell/DialogPrompt.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class TSaveBoxUser {
public:
    // The box and each question, as they show; optional (pictures).
    std::function<void(QWidget&)> OnShown;

    TSaveBoxUser(const QString& name, QMessageBox::StandardButton answer)
        : name(name)
        , answer(answer)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { Step(); });
        timer.start();
    }

    // What the user saw.
    QStringList Questions;   // the text of every question asked
    QStringList Listed;      // the files the box listed in its folder
    QStringList NameFilters; // the box's filters
    int BoxesShown = 0;

private:
    void Step()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            Questions << question->text();
            if (OnShown)
                OnShown(*question);
            question->button(answer)->click();
        } else if (auto* box = qobject_cast<QFileDialog*>(modal)) {
            if (typed) {
                box->reject();  // back at the box after a question: the user gives up
                return;
            }
            typed = true;
            ++BoxesShown;
            NameFilters = box->nameFilters();
            ReadListing(*box);
            if (OnShown)
                OnShown(*box);
            box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            static_cast<QDialog*>(box)->accept();
        }
    }

    // The box reads its folder in the background: the files it lists once read.
    void ReadListing(QFileDialog& box)
    {
        auto* view = box.findChild<QListView*>(QStringLiteral("listView"));
        if (!view)
            return;
        const auto rows = [view] { return view->model()->rowCount(view->rootIndex()); };
        // An empty folder lists nothing: the wait may run out.
        (void)QTest::qWaitFor([&] { return rows() > 0; }, 2000);
        QTest::qWait(100);
        for (int r = 0; r < rows(); ++r) {
            const QModelIndex index = view->model()->index(r, 0, view->rootIndex());
            if (view->model()->flags(index) & Qt::ItemIsEnabled)
                Listed << index.data().toString();
        }
    }

    QString name;
    QMessageBox::StandardButton answer;
    bool typed = false;
    QTimer timer;
};
