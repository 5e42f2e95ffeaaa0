#pragma once
// The product's mark: a blue rounded square with a white "Q".

#include <QPixmap>

QPixmap ProductMark(int ASide);
