// The vttest screens compared against tmux: for each menu of vttest the keys that open
// it and, screen by screen, the text that shows the screen is drawn.
#pragma once
#include <string>
#include <vector>

#include "support/screen_compare.h"

namespace vttest {

struct Menu {
  std::string name;
  std::vector<screencompare::Step> steps;  // from vttest's start; the last one returns to its menu
};

// vttest as both terminals start it.
screencompare::Program program();
const std::vector<Menu>& menus();
const Menu* findMenu(const std::string& name);

}  // namespace vttest
