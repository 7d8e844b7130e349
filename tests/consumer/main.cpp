// A host program that links the installed library.
#include "numerics/FullMatrix.h"

#include <iostream>

int main()
{
  auto a = std::make_shared<Qor::FullMatrix<double>>(3, 3);
  a->identity();
  auto b = a->times(2.0);
  std::cout << b->at(1)->at(1) << '\n';
  return b->at(1)->at(1) == 2.0 ? 0 : 1;
}
