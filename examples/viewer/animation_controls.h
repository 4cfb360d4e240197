#pragma once
// The viewer's controls for an animated picture: play or pause, the frame before and the
// frame after, and which frame shows. Shown only while the picture has several frames.

#include <QWidget>

class QLabel;
class QToolButton;
class SwivexWidget;

class AnimationControls : public QWidget {
    Q_OBJECT
public:
    explicit AnimationControls(SwivexWidget* swivex, QWidget* parent = nullptr);

    QToolButton* playButton() const { return play_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    // "Frame 3 of 12".
    QString frameText() const;

public Q_SLOTS:
    void togglePlaying();
    // Pauses, then shows the frame before or after the one shown, round the ends.
    void stepBy(int frames);

private:
    void Refresh();

    SwivexWidget* swivex_;
    QToolButton* play_;
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* frame_;
};
