# Development entry points; see the README.
R       ?= R
RSCRIPT ?= Rscript
LIB     := $(CURDIR)/local/lib
# The package under test comes from the project's own library, ahead of any
# installed copy; dependencies stay in the machine's libraries.
WITH_LIB = R_LIBS="$(LIB)$${R_LIBS:+:$$R_LIBS}"

.PHONY: deps build install demo test cluster-test docs check sanitize valgrind exact fuzz bench bench-realistic format fresh-setup clean-objects clean

# R packages the package and its tests use; xml2 builds against libxml2; fs
# tells a page writer a folder or a FIFO from a file. The page tests open the
# pages in Debian's headless chromium, read its screenshots with png and check
# the script's hash with openssl; the template test renders through
# batchtools, and future.batchtools (the cluster test) brings brew, stringi
# and data.table; withr tears the cluster test down; Matrix (which R ships)
# gives the Bioconductor tests a sparse assay.
R_DEPS = Rcpp future future.apply progressr igraph xml2 fs knitr markdown testthat png future.batchtools batchtools brew withr Matrix
# Annotation packages for identifier mapping and the Bioconductor containers
# the sample-label null reads, from Debian's packages.
DEBIAN_R_DEPS = AnnotationDbi:r-bioc-annotationdbi org.Hs.eg.db:r-bioc-org.hs.eg.db SummarizedExperiment:r-bioc-summarizedexperiment Biobase:r-bioc-biobase limma:r-bioc-limma
deps:
	tools/install-system.sh xml2-config:libxml2-dev pkg-config:pkg-config chromium:chromium openssl:openssl
	$(RSCRIPT) tools/install-deps.R $(R_DEPS) $(addprefix --debian=,$(DEBIAN_R_DEPS))

# Compiles run on every core unless JOBS says otherwise (make test JOBS=2).
JOBS ?= $(shell getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
PARALLEL_MAKE = MAKEFLAGS=-j$(JOBS)

# The package as the demo and the tests use it, in the project's own library,
# rebuilt only when its sources changed since the last build there: a stamp
# in the library records that build. The folders are prerequisites too, so
# that a deleted file counts as a change. Each rebuild starts from clean,
# since R's build of src/ does not know which headers an object includes.
BUILD_STAMP = $(LIB)/.vorel-build-stamp
PKG_SOURCES := DESCRIPTION NAMESPACE $(shell find R src inst data -name '*.o' -prune -o \
  -name '*.so' -prune -o -name '*.dll' -prune -o -print 2>/dev/null)
build: $(BUILD_STAMP)
$(BUILD_STAMP): $(PKG_SOURCES) | deps
	mkdir -p $(LIB)
	$(PARALLEL_MAKE) $(R) CMD INSTALL --preclean --no-multiarch -l $(LIB) .
	touch $@

# Builds the source package with its vignette and installs it into your R
# library (the first of .libPaths(), or INSTALL_LIB=dir), for use in your own
# R sessions.
DIST_DIR := $(CURDIR)/local/dist
install: deps
	$(if $(INSTALL_LIB),mkdir -p $(INSTALL_LIB))
	rm -rf $(DIST_DIR) && mkdir -p $(DIST_DIR)
	cd $(DIST_DIR) && $(R) CMD build $(CURDIR)
	$(R) CMD INSTALL $(if $(INSTALL_LIB),-l $(INSTALL_LIB)) $(DIST_DIR)/Vorel_*.tar.gz

demo: build
	$(WITH_LIB) $(RSCRIPT) tools/demo.R

test: build
	$(WITH_LIB) $(RSCRIPT) tools/run-tests.R

# The cluster test alone, on the one-machine Slurm of tools/slurm.sh, which
# it starts and stops (Debian's slurm-wlm and munge are installed here, not by
# deps: on a machine with systemd they come with services of their own).
# VOREL_CLUSTER_TEST=1 runs it (make test skips it without), and a Slurm that
# cannot start fails it rather than skipping it. Nothing may stay behind: no
# process with the mark of that Slurm, no folder of it, no .future/ registry.
cluster-test: build
	tools/install-system.sh slurmctld:slurm-wlm munged:munge
	root=$$(mktemp -d /tmp/vorel-cluster-test.XXXXXX) && chmod 0755 "$$root" && \
	  $(WITH_LIB) VOREL_CLUSTER_TEST=1 VOREL_SLURM_ROOT="$$root" $(RSCRIPT) tools/run-tests.R '^cluster$$' && \
	  test -z "$$(grep -lsF "VOREL_SLURM_DIR=$$root/" /proc/[0-9]*/environ)" && \
	  ! ls -d "$$root"/vorel-slurm.* 2>/dev/null && rmdir "$$root"
	test ! -e .future && test ! -e tests/testthat/.future

# The set-up as on a new machine: `make demo` against an empty R library, with
# every library of this machine hidden but Debian's own (R's and the
# r-cran-* packages'), so that a missing install step fails here and not on a
# user's machine.
FRESH_DIR := $(CURDIR)/local/fresh
DEBIAN_SITE_LIB ?= /usr/lib/R/site-library
fresh-setup:
	rm -rf $(FRESH_DIR) && mkdir -p $(FRESH_DIR)/user
	env -u R_LIBS R_ENVIRON=/dev/null R_ENVIRON_USER=/dev/null R_PROFILE_USER=/dev/null \
	  R_LIBS_SITE=$(DEBIAN_SITE_LIB) R_LIBS_USER=$(FRESH_DIR)/user \
	  $(MAKE) --no-print-directory demo LIB=$(FRESH_DIR)/lib

# R CMD check --as-cran without network: an empty local repository stands in
# for the package registry, and the clock check is off. The checked install
# strips the debugging information from its shared object (nine tenths of
# it, which would trip the installed-size check), keeping the symbols that the
# compiled-code check reads.
CHECK_DIR := $(CURDIR)/local/check
check: deps
	tools/install-system.sh qpdf:qpdf
	rm -rf $(CHECK_DIR) && mkdir -p $(CHECK_DIR)/emptyrepo/src/contrib
	: > $(CHECK_DIR)/emptyrepo/src/contrib/PACKAGES
	echo "options(repos = c(CRAN = 'file://$(CHECK_DIR)/emptyrepo'))" > $(CHECK_DIR)/offline.Rprofile
	cd $(CHECK_DIR) && $(R) CMD build $(CURDIR)
	cd $(CHECK_DIR) && _R_CHECK_CRAN_INCOMING_REMOTE_=false _R_CHECK_SYSTEM_CLOCK_=false \
	  _R_SHLIB_STRIP_=true R_STRIP_SHARED_LIB='strip --strip-debug' \
	  R_PROFILE_USER=$(CHECK_DIR)/offline.Rprofile $(R) CMD check --as-cran --no-manual Vorel_*.tar.gz
	! grep -qE "^Status: .*(ERROR|WARNING|NOTE)" $(CHECK_DIR)/Vorel.Rcheck/00check.log

# The test suite, the gctorture tests included, against a build with
# AddressSanitizer and UBSan. R itself is not instrumented, so the runtime is
# preloaded; leak checking would report R's own start-up.
SAN_LIB := $(CURDIR)/local/sanitize-lib
sanitize: deps
	mkdir -p $(SAN_LIB)
	$(PARALLEL_MAKE) R_MAKEVARS_USER=$(CURDIR)/tools/sanitize.mk $(R) CMD INSTALL --preclean --no-test-load -l $(SAN_LIB) .
	LD_PRELOAD="$$(gcc -print-file-name=libasan.so)" ASAN_OPTIONS=detect_leaks=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 VOREL_GCTORTURE=1 R_LIBS="$(SAN_LIB)" \
	  $(RSCRIPT) tools/run-tests.R
	$(MAKE) --no-print-directory clean-objects

# The test suite under valgrind memcheck; any error from the package fails it.
# The files run in this process: parallel workers would run outside valgrind.
valgrind: build
	tools/install-system.sh valgrind:valgrind
	$(WITH_LIB) VOREL_GCTORTURE=1 VOREL_FUZZ_N=300 TESTTHAT_PARALLEL=FALSE $(R) --vanilla \
	  -d "valgrind --error-exitcode=42 --track-origins=yes" \
	  -f tools/run-tests.R

# Results bit for bit identical under four builds (see tools/exact.sh).
exact: deps
	$(PARALLEL_MAKE) tools/exact.sh

# The fuzz test alone, with N cases (make fuzz N=100000).
N ?= 20000
fuzz: build
	$(WITH_LIB) VOREL_FUZZ_N=$(N) $(RSCRIPT) tools/run-tests.R fuzz

# Timings of the routine against a linear-scan implementation and R's match()
# (bench/results.md, bench/performance.png), of the analysis layer against
# loops of the routine (bench/layer.md), of one column against a plain loop
# (bench/column.md), of the figure and the pages (bench/pages.md), and of the
# R a call costs beyond its compiled work (bench/percall.md), and of a
# per-sample job with its own unmeasured genes per sample (bench/persample.md),
# and of nperm = "auto" on a collection under a global null (bench/auto.md), and
# of reading a KEGG map with one large group kept as one node (bench/groups.md),
# and of the waits hostile or large input must not make long (bench/limits.md),
# and of what the check's memo and the removed prefetch requests buy a job
# (bench/worth.md; the requests in builds of their last commit), and of reading
# WikiPathways maps against KEGG maps of one size (bench/gpml.md), and of
# vorelPathway() from 1e5 to 3e6 nodes (bench/builds.md), and of collections
# of 2, 30 and 200 s in the session and on workers (bench/workers.md), and of
# order = "average" against one order, and of an acyclic pathway against the
# build in BENCH_BASE_LIB where given (bench/orders.md), and of
# relationScores(), a pass per relation (bench/relations.md). The
# collection timings start at most BENCH_WORKERS workers (every core: make
# bench BENCH_WORKERS=$$(nproc)); the machine is shared.
BENCH_WORKERS ?= 8
# The library of an earlier build for bench/orders.R's acyclic figure before (empty: none).
BENCH_BASE_LIB ?=
bench: build
	$(WITH_LIB) $(RSCRIPT) bench/run.R
	$(WITH_LIB) VOREL_BENCH_WORKERS=$(BENCH_WORKERS) $(RSCRIPT) bench/layer.R
	$(WITH_LIB) $(RSCRIPT) bench/column.R
	$(WITH_LIB) $(RSCRIPT) bench/pages.R
	$(WITH_LIB) $(RSCRIPT) bench/percall.R
	$(WITH_LIB) $(RSCRIPT) bench/persample.R
	$(WITH_LIB) VOREL_BENCH_WORKERS=$(BENCH_WORKERS) $(RSCRIPT) bench/auto.R
	$(WITH_LIB) $(RSCRIPT) bench/groups.R
	$(WITH_LIB) $(RSCRIPT) bench/limits.R
	$(WITH_LIB) $(PARALLEL_MAKE) $(RSCRIPT) bench/worth.R
	$(WITH_LIB) $(RSCRIPT) bench/gpml.R
	$(WITH_LIB) $(RSCRIPT) bench/builds.R
	$(WITH_LIB) VOREL_BENCH_WORKERS=$(BENCH_WORKERS) $(RSCRIPT) bench/workers.R
	$(WITH_LIB) VOREL_BENCH_BASE_LIB=$(BENCH_BASE_LIB) $(RSCRIPT) bench/orders.R
	$(WITH_LIB) $(RSCRIPT) bench/coherence.R
	$(WITH_LIB) $(RSCRIPT) bench/relations.R

# The realistic job (300 pathways x 500 samples x nperm 1e4 on REALISTIC_WORKERS
# workers) side by side with the version at commit BASE (by default the code
# before the scheduler, compiled restriction and column lanes), built into a
# temporary library; writes bench/realistic.md. About ten minutes.
BASE ?= 19bb0f8
REALISTIC_WORKERS ?= 14
BASE_DIR = $(CURDIR)/local/base
bench-realistic: build
	rm -rf $(BASE_DIR) && mkdir -p $(BASE_DIR)/src $(BASE_DIR)/lib
	git archive $(BASE) | tar -x -C $(BASE_DIR)/src
	$(PARALLEL_MAKE) $(WITH_LIB) $(R) CMD INSTALL --no-multiarch -l $(BASE_DIR)/lib $(BASE_DIR)/src
	$(WITH_LIB) VOREL_BENCH_BASE_LIB=$(BASE_DIR)/lib VOREL_BENCH_BASE="commit $(BASE)" \
	  VOREL_BENCH_WORKERS=$(REALISTIC_WORKERS) $(RSCRIPT) bench/realistic.R
	rm -rf $(BASE_DIR)

# Rewrites the C++ sources in place in the style of .clang-format.
format:
	tools/install-system.sh clang-format:clang-format
	clang-format -i --style=file src/*.h src/*.cpp

# Regenerates NAMESPACE and man/ from the roxygen comments (development only).
docs: build
	$(RSCRIPT) tools/install-deps.R roxygen2
	$(WITH_LIB) $(RSCRIPT) -e 'roxygen2::roxygenise(load_code = roxygen2::load_installed)'

clean-objects:
	rm -f src/*.o src/*.so

clean: clean-objects
	rm -rf local
