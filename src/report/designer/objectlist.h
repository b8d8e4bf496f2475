#pragma once

#include "report/designer/designdocument.h"

#include <QTreeWidget>

namespace report::designer {

// Every object of the page with its kind and band; a click selects it, as it does on the page.
class ObjectList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ObjectList(DesignDocument *doc, QWidget *parent = nullptr);

    static QString kindCaption(Object::Kind kind);

private:
    void rebuild();
    void showSelection();

    DesignDocument *m_doc;
    bool m_updating = false;
};

} // namespace report::designer
