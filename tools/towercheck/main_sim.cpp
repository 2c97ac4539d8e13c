// towersim <run dir> <plan file>: plays a climb plan through the built tower and prints the hero's
// state after every target and per floor; exits 1 when a step is refused or the plan falls short.
#include <fstream>
#include <iostream>
#include <sstream>

#include "sim.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: towersim <run dir> <plan file>\n";
    return 2;
  }
  std::ifstream in(argv[2]);
  if (!in) {
    std::cerr << "towersim: cannot open " << argv[2] << "\n";
    return 2;
  }
  std::stringstream plan;
  plan << in.rdbuf();
  tower::Sim sim(tower::loadTower(argv[1]), std::string(argv[1]) + "/text");
  bool ok = sim.run(plan.str(), std::cout);
  return ok ? 0 : 1;
}
