// Shared procedures of the module Mod공용함수 that reach the database or the operator: checked
// result sets, the error box, and the text cut used for file-name buffers.
#pragma once

#include "core/Global.h"

bool OpenRecordsetChecked(const DbPtr& db, RsPtr& rs, const QString& query, const QVariantList& params = {});
void ShowError(const QString& prompt, const QString& title = {});
// That a step ran out of memory and was given up.
void ShowOutOfMemory();
// An outside program that is there but would not start: its path, and that it cannot be run.
void ShowCannotRun(const QString& program);
QString TrimNull(const QString& text);
