#pragma once
// A list of rows that scrolls (buddy lists, invitations, pending requests): a masked viewport over a
// container hanging from its top, and rows placed one under the other, the container growing to hold
// them so the list scrolls over all of them.

#include <string>

#include "engine/GameObject.h"
#include "shell/Theme.h"

namespace qp::widgets {

// The list `name` at `rect`; returns the rows' container (".../Viewport/Rows").
Transform* ScrollList(Transform* parent, const std::string& name, Rect rect);
// The next row of the container: a rounded panel under the rows shown, named `prefix` and its index
// among them ("Entry0", "Entry1", ...).
GameObject* ListRow(Transform* rows, const std::string& prefix, float height, Color color = Color::white());
// Removes every row at once (out of sight and of every search; destroyed at the end of the frame) and
// scrolls back to the top.
void ClearRows(Transform* rows);

}  // namespace qp::widgets
