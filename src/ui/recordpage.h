#pragma once

#include <QFrame>

class QGridLayout;
class QLabel;

namespace ui {

// A vertical grid over one record: a caption and an editor per row. The editors are the kit's, bound
// to fields of the current row or unbound (an input sheet). Enter moves to the next row as Tab
// does; a read-only row shows its value but never takes the focus; setEnabled(false) locks it all.
class RecordPage : public QFrame
{
    Q_OBJECT

public:
    explicit RecordPage(QWidget *parent = nullptr);

    // The page takes the editor over; returns the row's index.
    int addRow(const QString &caption, QWidget *editor);
    int rowCount() const { return int(m_rows.size()); }
    QWidget *editor(int row) const;
    QLabel *caption(int row) const;

    void setCaptionWidth(int pixels);
    void setCaptionBackground(const QColor &color); // every row
    void setCaptionStyle(int row, const QColor &text, bool bold, const QColor &background = QColor());
    void setValueStyle(const QColor &text, bool bold); // every editor
    void setRowReadOnly(int row, bool on);
    void setRowVisible(int row, bool on);
    bool isRowVisible(int row) const;

    void focusRow(int row);
    int focusedRow() const; // -1 when no editor of the page has the focus
    // Takes over what is still being typed in the editors, as leaving them would.
    void commit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        QLabel *caption;
        QWidget *editor;
        bool readOnly = false;
    };
    bool canFocus(int row) const;

    QGridLayout *m_layout;
    QList<Row> m_rows;
    int m_captionWidth = 120;
};

} // namespace ui
