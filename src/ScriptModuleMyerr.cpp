// Script module "myerr": the stream class through which the scripts write
// into "python.log".

#include <boost/python.hpp>

#include "PythonBinding.h"

#include <memory>

namespace bp = boost::python;

BOOST_PYTHON_MODULE(myerr)
{
    using Diffuser = ov::bind::PythonBinding::PythonStreamDiffuser;
    // No constructor for scripts: the only streams are the binding's own,
    // handed to "init.py".
    bp::class_<Diffuser, std::shared_ptr<Diffuser>, boost::noncopyable>("stderr", bp::no_init)
        .def("write", &Diffuser::write)
        .def("flush", &Diffuser::flush);
}
