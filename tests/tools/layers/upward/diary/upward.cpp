#include "diary/diary.h"
#include "ui/screen.h"
