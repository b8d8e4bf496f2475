#pragma once

#include <QListWidget>

namespace ui {

// A list of texts with a tick each; the user's clicks come out as toggled().
class CheckList : public QListWidget
{
    Q_OBJECT

public:
    explicit CheckList(QWidget *parent = nullptr);

    void setItems(const QStringList &texts, const QList<bool> &ticked);
    bool isChecked(int index) const;
    void setChecked(int index, bool on); // without toggled()

signals:
    void toggled(int index, bool checked);

private:
    bool m_quiet = false;
};

} // namespace ui
