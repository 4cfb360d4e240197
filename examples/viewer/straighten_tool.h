#pragma once
// The straighten tool: while it is on, a drag with the left button along something in the
// picture that should be level or upright (a horizon, a wall, a line of text) draws that line
// with the turn it will make; the release turns the picture so that the line is level (a drag
// nearer horizontal) or upright (nearer vertical), and Esc drops the line, the picture as it
// was. A second Esc, or switching the tool off, leaves it.

#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

class SwivexWidget;
class StraightenOverlay;

class StraightenTool : public QObject {
    Q_OBJECT

  public:
    // Shorter drags (logical pixels) are taken for a slip and change nothing.
    static constexpr double kShortestDrag = 8;

    // Watches swivex's mouse and keys while on; draws on top of it.
    explicit StraightenTool(SwivexWidget* swivex);

    bool active() const { return active_; }
    bool dragging() const { return start_.has_value(); }

    // What a release does with the angle the line asks for (degrees, counter-clockwise,
    // not normalised); the window records it for Undo. Without one the widget is turned.
    using Apply = std::function<void(long double degrees)>;
    void setApply(Apply apply) { apply_ = std::move(apply); }

    // The turn the line from `from` to `to` (widget coordinates) asks for, and its text
    // ("Level: +2.4°", "Upright: -0.5°"); nothing for too short a line or no picture.
    struct Proposal {
        long double degrees = 0; // the angle to turn to
        long double by = 0;      // from the angle shown now
        QString text;
    };
    std::optional<Proposal> proposal(QPointF from, QPointF to) const;

  public Q_SLOTS:
    void setActive(bool on);
    // Drops the line being drawn; the picture stays as it is.
    void cancel();

  Q_SIGNALS:
    void activeChanged(bool on);
    // What to show in the status bar: how to use the tool, or the turn the line asks for.
    void hint(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void press(QPointF at);
    void move(QPointF at);
    void release();

    SwivexWidget* swivex_;
    StraightenOverlay* overlay_;
    Apply apply_;
    bool active_ = false;
    std::optional<QPointF> start_; // the press, while a drag is on
    QPointF end_;
};

// "+2.4°", "-0.5°", "0.0°": a turn with its sign, counter-clockwise positive, in the user's
// language.
QString SignedDegrees(long double degrees, int decimals);
