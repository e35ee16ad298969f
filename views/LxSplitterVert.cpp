/*
 * Passes the base splitter its direction flag and minimum panel size.
 */
#include "views/LxSplitterVert.h"

LxSplitterVert::LxSplitterVert(QWidget* parent) : SplitterControl(true, 30, parent) {}
