#pragma once

#include "report/expression.h"
#include "report/prepared.h"

// What an object shows that depends on the row: a memo's highlight, a check box's state.
namespace report {

// Whether the memo has a highlight whose condition holds now. In the condition, Value stands for
// the memo's value: what its one [expression] gives, or else its text as printed. Throws AppError
// when the condition cannot be evaluated.
bool highlightApplies(const Object &memo, const QString &printedText, Scope &scope);

// The highlight's font, fill and frame, each as the highlight says to apply it.
void applyHighlight(PreparedItem &item, const Highlight &highlight);

// A check box's state on the current row: what its expression gives, or else its data field;
// nullopt when neither is set and the box keeps its Checked.
std::optional<bool> checkBoxState(const Object &checkBox, Scope &scope);

} // namespace report
