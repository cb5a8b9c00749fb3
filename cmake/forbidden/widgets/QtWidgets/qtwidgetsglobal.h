// Every header of QtWidgets includes this one first: this layer may not use the module.
#error "QtWidgets is not available in this layer (see the Layout section of README.md)"
