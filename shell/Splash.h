#pragma once
// TFormSplash: the brand's splash picture, fading in while the main window
// is built, with the wireless adapter at its lower right corner when the
// link runs through that adapter.
#include <QImage>
#include <QWidget>

class QLabel;

class TFormSplash : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormSplash)

public:
    explicit TFormSplash(QWidget* owner);

    void ShowWispImage(bool show);
    bool WispImageShown() const { return wispShown; }
    // The picture (sized to itself) centred on the form, the adapter's centre
    // on the picture's lower right corner.
    void SetSplashPicture(const QImage& picture);
    // 127 steps: the alpha value rises by 2, then a pause of 10 ms.
    void FadeIn();
    int AlphaBlendValue() const { return alpha; }

    QLabel* SplashImage = nullptr;
    QLabel* WispImage = nullptr;

    static constexpr int FadeSteps = 127;
    static constexpr int FadeStepMs = 10;

private:
    void SetAlphaBlendValue(int value);

    bool wispShown = false;
    int alpha = 0;
};

// The wireless adapter, 64 x 64.
QImage WispPicture();
