#pragma once

#include "report/dataset.h"
#include "report/report.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The template designer, for templates fitted to pre-printed forms. It knows nothing of what the
// templates print: the application names its data sets, their fields and its variables.
namespace report::designer {

struct DataSource
{
    QString name;            // as templates refer to it, e.g. in [Name."FIELD"]
    QStringList fields;      // when empty, the data set's own field names
    DataSet *data = nullptr; // rows for the preview; may be null. Not owned.
};

struct DesignerSources
{
    QList<DataSource> dataSets;
    QStringList variables;             // supplied by the callback
    Report::VariableCallback callback; // answers the variables in the preview
    // The engine's INI file: the designer keeps its grid, snapping and zoom there, the preview
    // its own entries. Empty: nothing is kept.
    QString settingsFile;
};

// Opens the designer modally on a template file (a missing file starts a new report). True when
// the template was saved at least once.
bool designTemplate(QWidget *parent, const QString &path, const DesignerSources &sources);

} // namespace report::designer
