// Derived state of the document: the filtered sessions, the per-category totals and the visible
// tasks. The filter and totals code fills fullCalc in; until it does, the document keeps no
// derived state, so there is nothing to rebuild.
#include "document/HalvaneFile.h"

void HalvaneFile::fullCalc() {}
