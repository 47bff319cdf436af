# Where Slurm's clients are installed but the machine has no slurm.conf of its
# own (as after make cluster-test), parallelly's count of the cores this
# process may use asks scontrol to expand a list, which then fails with a
# warning; parallelly's own parser gives the same count.
options(parallelly.slurm_expand_nodelist.manual = TRUE)
