#pragma once

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QLabel;
class QSvgRenderer;

// The white area of the note windows: the printed face of a blank note (783 x 522) inside a
// 5-pixel border. Editors and labels lie on canvas(), in the picture's own coordinates, each over
// the blank it fills.
class NoteFace : public QWidget
{
    Q_OBJECT
public:
    NoteFace(const QSize &size, QWidget *parent);

    QWidget *canvas() const { return m_canvas; }

    // An editor over its blank: one line high, yellow, Tahoma 8 point (bold when asked).
    void place(QWidget *editor, int left, int top, int width, bool bold = false);
    // A navy, bold italic Times New Roman caption with its top left corner at left, top.
    QLabel *addLabel(const QString &text, int left, int top, int pointSize = 10);

private:
    QWidget *m_canvas;
};

// The endings a note's wording offers; both note windows offer the same lists, so a constant chosen
// in one shows in the other ("nakden", not "nakten").
namespace wording {
inline const QStringList Senedim{QStringLiteral("in"), QStringLiteral("izin")};
inline const QStringList Emruhavale{QStringLiteral("m"), QStringLiteral("miz"), QStringLiteral("sine")};
inline const QStringList Odeyecegim{QStringLiteral("m"), QStringLiteral("miz"), QStringLiteral("z")};
inline const QStringList Bedel{QStringLiteral("nakden"), QStringLiteral("malen")};
inline const QStringList Kabul{QStringLiteral("m"), QStringLiteral("z")};
} // namespace wording

// Pixel sizes of the point sizes the windows were drawn with (96 dots per inch), so the layout
// does not move with the screen's resolution setting.
int pointsToPixels(int points);

// The window sees a key before its controls do, as long as none of its pop-ups or message boxes
// is in front. The handler returns true for a key it took.
class KeyPreview : public QObject
{
    Q_OBJECT
public:
    KeyPreview(QWidget *window, std::function<bool(QKeyEvent *)> handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool(QKeyEvent *)> m_handler;
};
