#pragma once
// How the OBD page and its dialog turn a trouble code into text. The trouble-code
// texts live beside the live data; whoever builds the page hands them in.
#include <QString>

#include <functional>

struct TTroubleCodeTexts {
    // The five-character code of a 16-bit trouble code ("P0133").
    std::function<QString(unsigned code)> CodeText;
    // Its description in the user interface's current language.
    std::function<QString(int code)> Description;

    QString Code(unsigned code) const { return CodeText ? CodeText(code) : QString(); }
    QString Describe(int code) const { return Description ? Description(code) : QString(); }
};
