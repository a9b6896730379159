// The complex number record shared by the number constructors and the numeric layer.
#pragma once

struct cx {
  double re;
  double im;
};
