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
// The old runtime's numbers of a file that is not there and of one that cannot be reached.
constexpr int ErrFileNotFound = 53;
constexpr int ErrPathFileAccess = 75;
// A failed step in the words the operator has always been shown: "Error 53 (File not found) in
// procedure TransFromSpread of Module modSMSLink"; `owner` is "Module <name>" or "Form <name>".
QString ProcedureErrorText(
    int number, const QString& description, const QString& procedure, const QString& owner);
// That text in a box under the program's title.
void ShowProcedureError(
    int number, const QString& description, const QString& procedure, const QString& owner);
QString TrimNull(const QString& text);
