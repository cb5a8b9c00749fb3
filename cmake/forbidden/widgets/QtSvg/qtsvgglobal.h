// Every header of QtSvg includes this one first: this layer may not use the module.
#error "QtSvg is not available in this layer (see the Layout section of README.md)"
