// Script module "myerr": the stream class through which the scripts write
// into "python.log".

#include <boost/python.hpp>

#include "scripting/PythonBinding.h"
#include "scripting/PythonInterpreter.h"

#include <memory>
#include <string>

namespace bp = boost::python;

namespace {

// Like a text stream's write: str only. A file name in another encoding,
// as os.fsdecode gives it, is written with its own bytes.
void write_text(ov::bind::PythonBinding::PythonStreamDiffuser& stream, const bp::object& text) {
  if (!PyUnicode_Check(text.ptr())) {
    PyErr_Format(PyExc_TypeError, "write() argument must be str, not %.100s",
                 Py_TYPE(text.ptr())->tp_name);
    bp::throw_error_already_set();
  }
  std::string utf8;
  if (!ov::bind::PythonInterpreter::text_to_utf8(text.ptr(), utf8)) {
    PyErr_SetString(PyExc_UnicodeError, "write() argument cannot be encoded");
    bp::throw_error_already_set();
  }
  stream.write(utf8);
}

}  // namespace

BOOST_PYTHON_MODULE(myerr) {
  using Diffuser = ov::bind::PythonBinding::PythonStreamDiffuser;
  // No constructor for scripts: the only streams are the binding's own,
  // handed to "init.py".
  bp::class_<Diffuser, std::shared_ptr<Diffuser>, boost::noncopyable>("stderr", bp::no_init)
      .def("write", &write_text)
      .def("flush", &Diffuser::flush);
}
