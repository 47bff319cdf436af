# parallelly asks `scontrol` to expand a test node list whenever it counts
# cores, and warns where Slurm's client is installed with no cluster behind it
# (as here outside the cluster test); its own expansion asks nothing.
options(parallelly.slurm_expand_nodelist.manual = TRUE)
