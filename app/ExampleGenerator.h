#pragma once
// Turns an example template (a project file holding category systems) into an ordinary project
// with 108 days of recorded time before today and seven to-dos around today, so that a new user
// sees sessions, totals and tasks at once. Every choice is a draw of the process-wide generator,
// so the same seed on the same day gives the same project.
#include "platform/core/AnsiString.h"

class CatSys;
class Category;

// Leaves below `category` (itself when it has no children).
int CountLeaves(const Category* category);
// The leaf number `n` (from 0) of a depth-first walk below `category` in the children's stored
// order; `n` is counted down on the way. Null when there are fewer leaves.
Category* NthLeaf(Category* category, int& n);
// A leaf of `system` drawn with a short draw; the root when it has no children.
Category* RandomLeaf(const CatSys& system);
// One of 101 values from -x to +x in steps of x / 50, from a long draw.
double TimeJitter(double x);

// The template an example project is made from: the example's file name with the extension
// ".ppx", in "examples/" of the program folder.
AnsiString ExampleTemplatePath(const AnsiString& programFolder, const AnsiString& examplePath);

// Writes the example project `examplePath` from the template at `templatePath`, making the
// missing folders. An example that exists already is left as it is (the time recorded in it is
// the user's): false then, true when the file was written. Throws Exception when the template
// cannot be read, holds no category system, or the project cannot be written.
bool GenerateExampleFile(const AnsiString& examplePath, const AnsiString& templatePath);
