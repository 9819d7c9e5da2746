#pragma once
// TConnectPanel: the connection panel of the live-data panel's status bar.
// It paints its frame and text, then the wireless signal bar over them: in
// the bar, every odd column of the panel's background (or of white) takes
// the bar colour; text and border stay. Painting reads the held bar only.
#include <QColor>
#include <QLabel>

class TConnectPanel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TConnectPanel)

public:
    explicit TConnectPanel(QWidget* parent);

    // A bar of length pixels (0: none) that turns white or background
    // pixels into barColor; repaints only when something changed.
    void SetSignalBar(int length, QColor white, QColor barColor);
    int SignalBarLength() const { return barLength; }

    // The panel's picture with the bar applied to it (what paintEvent
    // draws): the bar is worked out on this image.
    QImage PanelImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int barLength = 0;
    QColor whiteColor = Qt::white;
    QColor mainColor = Qt::black;
};
