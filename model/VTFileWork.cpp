#include "model/VTFileWork.h"

QThreadPool &VTFileWorkPool()
{
    static QThreadPool pool;
    return pool;
}
