# Development entry points; see the README.
R       ?= R
RSCRIPT ?= Rscript
LIB     := $(CURDIR)/build/lib
# The package under test comes from the project's own library, ahead of any
# installed copy; dependencies stay in the machine's libraries.
WITH_LIB = R_LIBS="$(LIB)$${R_LIBS:+:$$R_LIBS}"

.PHONY: deps install demo test clean

deps:
	$(RSCRIPT) tools/install-deps.R Rcpp testthat

install: deps
	mkdir -p $(LIB)
	$(R) CMD INSTALL --preclean --no-multiarch -l $(LIB) .

demo: install
	$(WITH_LIB) $(RSCRIPT) tools/demo.R

test: install
	$(WITH_LIB) $(RSCRIPT) tools/run-tests.R

clean:
	rm -rf build src/*.o src/*.so
