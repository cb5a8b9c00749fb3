// Every header of QtPrintSupport includes this one first: this layer may not use the module.
#error "QtPrintSupport is not available in this layer (see the Layout section of README.md)"
