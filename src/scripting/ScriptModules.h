#pragma once
// The built-in script modules: module name and its initialisation function.
// They are handed to the interpreter before it starts, and imported by each
// binding in this order.

#include <vector>

struct _object;
typedef struct _object PyObject;

extern "C" PyObject* PyInit_myerr();
extern "C" PyObject* PyInit_ogre();
extern "C" PyObject* PyInit_std();
extern "C" PyObject* PyInit_ov();

namespace ov {
namespace bind {

struct tScriptModule {
  const char* name;
  PyObject* (*init)();
};

// myerr, ogre, std, ov.
const std::vector<tScriptModule>& get_script_modules();

}  // namespace bind
}  // namespace ov
