/*
 * Turns a left-button drag over the widget into a straightening turn. An event filter on the
 * widget feeds press, move and release; start_ holds a point from the press until the release or a
 * cancel, and it alone tells that a drag is on, so move and release may run only while it is set.
 * Both ask proposal for the turn, so the label seen during the drag and the angle applied at its
 * end come from the same calculation. The line itself is painted by a child widget laid over the
 * picture.
 */
#include "straighten_tool.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

#include "core/straighten.h"
#include "widget/swivex_widget.h"

// The line and its turn drawn over the picture; it lets the mouse through to the widget.
class StraightenOverlay : public QWidget {
  public:
    explicit StraightenOverlay(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

    // The overlay is in no layout, so it takes the parent's size anew on each call. An empty label
    // draws the line alone.
    void showLine(QPointF from, QPointF to, const QString& label) {
        from_ = from;
        to_ = to;
        label_ = label;
        resize(parentWidget()->size());
        show();
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Light on dark, so that the line shows on any picture.
        painter.setPen(QPen(QColor(0, 0, 0, 160), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from_, to_);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from_, to_);
        if (label_.isEmpty()) {
            return;
        }
        const QFontMetrics metrics(font());
        // The metrics give a rectangle placed about the text's baseline, so only its size, padded
        // by 6 and 3 pixels, is of use here; moveTopLeft then gives it its place.
        QRectF box = metrics.boundingRect(label_).adjusted(-6, -3, 6, 3);
        box.moveTopLeft(to_ + QPointF(12, 12));
        // Kept inside the widget near the pointer.
        box.moveLeft(std::min(box.left(), width() - box.width()));
        box.moveTop(std::min(box.top(), height() - box.height()));
        // The left and top limits come last so that they win when the label does not fit: a box
        // 140 wide in a widget 100 wide is first moved to -40, then to 0, and loses its right end
        // rather than its beginning.
        box.moveLeft(std::max(box.left(), 0.0));
        box.moveTop(std::max(box.top(), 0.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 170));
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, label_);
    }

  private:
    QPointF from_, to_;
    QString label_;
};

// Formats the absolute value in the user's locale and puts the sign in front itself.
QString SignedDegrees(long double degrees, int decimals) {
    const double shown = static_cast<double>(degrees);
    const QString number = QLocale().toString(std::fabs(shown), 'f', decimals);
    // Zero is judged by the rounded text, not the number: -0.04 at one decimal reads "0.0" and
    // gets no sign, while -0.06 reads "0.1" and gets its minus.
    const bool zero = number == QLocale().toString(0.0, 'f', decimals);
    return (zero        ? QString()
            : shown > 0 ? QStringLiteral("+")
                        : QStringLiteral("\u2212")) +
           number + QStringLiteral("\u00B0");
}

// The tool and the overlay are both children of the widget, so they are deleted with it.
StraightenTool::StraightenTool(SwivexWidget* swivex)
    : QObject(swivex), swivex_(swivex), overlay_(new StraightenOverlay(swivex)) {
    swivex_->installEventFilter(this);
}

void StraightenTool::setActive(bool on) {
    // This early return also ends the round trip with a checkable action that is connected both to
    // this slot and to activeChanged.
    if (on == active_) {
        return;
    }
    // Comes before the hints below, so that the text cancel may send is replaced at once by the
    // one that fits the new state.
    cancel();
    active_ = on;
    if (on) {
        swivex_->setCursor(Qt::CrossCursor);
        emit hint(QStringLiteral(
            "Straighten: drag along a line that should be level or upright; Esc leaves"));
    } else {
        swivex_->unsetCursor();
        emit hint(QString());
    }
    emit activeChanged(on);
}

void StraightenTool::cancel() {
    // Without a drag nothing is hidden and no hint sent, so the event filter can call this on each
    // resize or hide.
    if (!start_) {
        return;
    }
    start_.reset();
    overlay_->hide();
    emit hint(QStringLiteral("Straighten: nothing turned; drag again, or Esc to leave"));
}

std::optional<StraightenTool::Proposal> StraightenTool::proposal(QPointF from, QPointF to) const {
    // The length is measured on the screen, in widget coordinates, while the line's direction is
    // taken between the two matching picture points. If either end has no picture point, there is
    // no proposal.
    if (std::hypot(to.x() - from.x(), to.y() - from.y()) < kShortestDrag) {
        return std::nullopt;
    }
    const std::optional<QPointF> a = swivex_->picturePointAt(from);
    const std::optional<QPointF> b = swivex_->picturePointAt(to);
    if (!a || !b) {
        return std::nullopt;
    }
    const long double now = swivex_->exactAngle();
    const std::optional<swivex::Straightening> made =
        swivex::StraightenedAngle({a->x(), a->y()}, {b->x(), b->y()}, now);
    if (!made) {
        return std::nullopt;
    }
    Proposal p;
    p.degrees = made->degrees;
    // degrees is the angle to end at, by the way there: with 10 shown and 12.4 asked for, by is
    // 2.4 and a level line reads "Level: +2.4°".
    p.by = made->degrees - now;
    p.text = (made->line == swivex::StraightLine::Level ? QStringLiteral("Level: ")
                                                        : QStringLiteral("Upright: ")) +
             SignedDegrees(p.by, 1);
    return p;
}

void StraightenTool::press(QPointF at) {
    start_ = at;
    end_ = at;
    swivex_->setFocus(Qt::MouseFocusReason); // for the Esc that cancels
    overlay_->showLine(at, at, QString());
}

void StraightenTool::move(QPointF at) {
    end_ = at;
    const std::optional<Proposal> p = proposal(*start_, end_);
    overlay_->showLine(*start_, end_, p ? p->text : QString());
    emit hint(p ? QStringLiteral("Straighten: %1 on release; Esc cancels").arg(p->text)
                : QStringLiteral("Straighten: drag further along the line"));
}

void StraightenTool::release() {
    // Must be asked before start_ is reset, as it reads the point. The reset in turn comes before
    // the angle changes, so that a resize or hide during the turn finds no drag to cancel.
    const std::optional<Proposal> p = proposal(*start_, end_);
    start_.reset();
    overlay_->hide();
    if (!p) {
        emit hint(QStringLiteral(
            "Straighten: drag along a line that should be level or upright; Esc leaves"));
        return;
    }
    if (apply_) {
        apply_(p->degrees);
    } else {
        swivex_->setExactAngle(p->degrees);
    }
    emit hint(QStringLiteral("Straightened: turned by %1").arg(SignedDegrees(p->by, 2)));
}

bool StraightenTool::eventFilter(QObject* watched, QEvent* event) {
    if (watched != swivex_ || !active_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second of two quick presses; without this case a
    // drag begun that soon after a click would draw no line.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && !start_) {
            press(mouse->position());
        } else if (start_) {
            cancel(); // another button while drawing gives up the line
        }
        return true; // the widget's own turning by drag stays off while the tool is on
    }
    case QEvent::MouseMove:
        if (start_) {
            move(static_cast<QMouseEvent*>(event)->position());
            return true;
        }
        // With no drag on, the widget still gets its mouse moves.
        return false;
    case QEvent::MouseButtonRelease:
        if (start_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The button may come up at a point for which no move was sent, so the line ends where
            // the release says.
            end_ = static_cast<QMouseEvent*>(event)->position();
            release();
        }
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (start_) {
                cancel();
            } else {
                setActive(false);
            }
            return true;
        }
        return false;
    case QEvent::Resize:
    case QEvent::Hide:
        cancel(); // the line no longer lies where it was drawn
        return false;
    default:
        return false;
    }
}
