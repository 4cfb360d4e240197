/*
 * Drives a SwivexWidget's animation from three buttons and a label. The buttons only change the
 * widget; its frame, picture and animated signals lead to Refresh, which reads the state afresh,
 * so the controls also follow changes made elsewhere. No playing state is kept here.
 */
#include "animation_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include "widget/swivex_widget.h"

namespace {

// The button comes back without a parent; adding it to the constructor's layout gives it one,
// which then owns it.
QToolButton* ToolButton(QStyle::StandardPixmap icon, const QString& name, const QString& tip) {
    auto* button = new QToolButton;
    button->setIcon(button->style()->standardIcon(icon));
    button->setAccessibleName(name);
    button->setToolTip(tip);
    return button;
}

} // namespace

// swivex must not be null, as the constructor already reads it through Refresh, and it is not
// owned here.
AnimationControls::AnimationControls(SwivexWidget* swivex, QWidget* parent)
    : QWidget(parent), swivex_(swivex),
      play_(ToolButton(QStyle::SP_MediaPause, QStringLiteral("Pause"), QStringLiteral("Pause the animation"))),
      previous_(ToolButton(QStyle::SP_MediaSeekBackward, QStringLiteral("Previous frame"),
                           QStringLiteral("Pause and show the frame before"))),
      next_(ToolButton(QStyle::SP_MediaSeekForward, QStringLiteral("Next frame"),
                       QStringLiteral("Pause and show the frame after"))),
      frame_(new QLabel) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(previous_);
    row->addWidget(play_);
    row->addWidget(next_);
    row->addWidget(frame_, 1);
    connect(play_, &QToolButton::clicked, this, &AnimationControls::togglePlaying);
    connect(previous_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    connect(next_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(swivex_, &SwivexWidget::frameChanged, this, &AnimationControls::Refresh);
    connect(swivex_, &SwivexWidget::pictureChanged, this, &AnimationControls::Refresh);
    connect(swivex_, &SwivexWidget::animatedChanged, this, &AnimationControls::Refresh);
    Refresh();
}

QString AnimationControls::frameText() const {
    // Frame indices start at 0, so index 2 of 12 reads "Frame 3 of 12".
    return tr("Frame %1 of %2").arg(swivex_->currentFrame() + 1).arg(swivex_->frameCount());
}

void AnimationControls::togglePlaying() { swivex_->setAnimated(!swivex_->animated()); }

void AnimationControls::stepBy(int frames) {
    const int count = swivex_->frameCount();
    // Also keeps the remainder below from dividing by zero when there are no frames.
    if (count < 2) {
        return;
    }
    // Paused first, so that playback does not move on from the chosen frame.
    swivex_->setAnimated(false);
    // % keeps the sign of its left side, hence the added count: from index 0 of 12 a step of -1
    // gives -1, then 11; from 11 a step of 1 gives 0.
    swivex_->setCurrentFrame(((swivex_->currentFrame() + frames) % count + count) % count);
}

void AnimationControls::Refresh() {
    setVisible(swivex_->frameCount() > 1);
    const bool playing = swivex_->animated();
    play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    play_->setAccessibleName(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    play_->setToolTip(playing ? QStringLiteral("Pause the animation") : QStringLiteral("Play the animation"));
    frame_->setText(frameText());
}
