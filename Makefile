# Development entry points; see the README.
R       ?= R
RSCRIPT ?= Rscript
LIB     := $(CURDIR)/local/lib
# The package under test comes from the project's own library, ahead of any
# installed copy; dependencies stay in the machine's libraries.
WITH_LIB = R_LIBS="$(LIB)$${R_LIBS:+:$$R_LIBS}"

.PHONY: deps install demo test docs check clean

deps:
	$(RSCRIPT) tools/install-deps.R Rcpp testthat

install: deps
	mkdir -p $(LIB)
	$(R) CMD INSTALL --preclean --no-multiarch -l $(LIB) .

demo: install
	$(WITH_LIB) $(RSCRIPT) tools/demo.R

test: install
	$(WITH_LIB) $(RSCRIPT) tools/run-tests.R

# R CMD check --as-cran without network: an empty local repository stands in
# for the package registry, and the clock check is off.
CHECK_DIR := $(CURDIR)/local/check
check: deps
	tools/install-system.sh qpdf:qpdf
	$(RSCRIPT) tools/install-deps.R knitr markdown
	rm -rf $(CHECK_DIR) && mkdir -p $(CHECK_DIR)/emptyrepo/src/contrib
	: > $(CHECK_DIR)/emptyrepo/src/contrib/PACKAGES
	echo "options(repos = c(CRAN = 'file://$(CHECK_DIR)/emptyrepo'))" > $(CHECK_DIR)/offline.Rprofile
	cd $(CHECK_DIR) && $(R) CMD build $(CURDIR)
	cd $(CHECK_DIR) && _R_CHECK_CRAN_INCOMING_REMOTE_=false _R_CHECK_SYSTEM_CLOCK_=false \
	  R_PROFILE_USER=$(CHECK_DIR)/offline.Rprofile $(R) CMD check --as-cran --no-manual Vorel_*.tar.gz
	! grep -qE "^Status: .*(ERROR|WARNING|NOTE)" $(CHECK_DIR)/Vorel.Rcheck/00check.log

# Regenerates NAMESPACE and man/ from the roxygen comments (development only).
docs: install
	$(RSCRIPT) tools/install-deps.R roxygen2
	$(WITH_LIB) $(RSCRIPT) -e 'roxygen2::roxygenise(load_code = roxygen2::load_installed)'

clean:
	rm -rf local src/*.o src/*.so
